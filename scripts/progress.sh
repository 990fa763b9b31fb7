# Sourced by the set-up, build, test and demo scripts: each long step says what
# it starts, on stderr, so a first run that takes minutes is never silent and
# the output of the demo or the tests on stdout stays clean.
#   step TEXT...           "==> TEXT": a long step starts
#   detail TEXT...         "    TEXT": progress within the step
#   build_progress LABEL TEXT
#                          filter for a build's output: announces the step
#                          TEXT as the build starts work (one line only when
#                          it is up to date), then its [x/y] status lines
#                          become a line each tenth of the way; other lines
#                          (warnings, errors) pass as they come

step() { printf '==> %s\n' "$*" >&2; }
detail() { printf '    %s\n' "$*" >&2; }

build_progress() {
  awk -v label="$1" -v text="$2" '
    function announce() { if (!announced) { printf "==> %s\n", text; announced = 1 } }
    # Every run checks its globs first; a changed CMakeLists.txt re-runs the configure
    # step, whose usual notes start with "-- ". Neither is work of the build itself.
    / Re-checking globbed directories\.\.\.$/ || / Re-running CMake\.\.\.$/ || /^-- / { next }
    /^\[[0-9]+\/[0-9]+\] / {
      announce()
      split(substr($1, 2, length($1) - 2), n, "/")
      tenth = n[2] > 0 ? int(n[1] * 10 / n[2]) : 10
      if (tenth > shown) {
        shown = tenth
        printf "    %s: %d%% (%d of %d build steps)\n", label, tenth * 10, n[1], n[2]
        fflush()
      }
      next
    }
    /^ninja: no work to do/ {
      if (announced) printf "    %s: up to date\n", label; else printf "==> %s: up to date\n", text
      announced = 1; fflush(); next
    }
    { announce(); print; fflush() }
    END { announce() }' >&2
}
