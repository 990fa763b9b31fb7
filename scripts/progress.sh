# Sourced by the set-up, build, test and demo scripts: each long step says what
# it starts, on stderr, so a first run that takes minutes is never silent and
# the output of the demo or the tests on stdout stays clean. A long step also
# says it is still at work every QONET_PROGRESS_SECONDS (default 20 s), so no
# stretch of a run passes without a line.
#   step TEXT...           "==> TEXT": a long step starts
#   detail TEXT...         "    TEXT": progress within the step
#   with_ticker TEXT CMD...
#                          runs CMD; while it runs, "    TEXT: still at work
#                          (N s)" every QONET_PROGRESS_SECONDS
#   ticker_start TEXT, ticker_stop
#                          the same around several commands
#   build_progress LABEL TEXT
#                          filter for a build's output: announces the step
#                          TEXT as the build starts work (one line only when
#                          it is up to date), then its [x/y] status lines
#                          become a line each tenth of the way and one every
#                          QONET_PROGRESS_SECONDS between tenths; other lines
#                          (warnings, errors) pass as they come

PROGRESS_SECONDS=${QONET_PROGRESS_SECONDS:-20}

step() { printf '==> %s\n' "$*" >&2; }
detail() { printf '    %s\n' "$*" >&2; }

# ticker_start TEXT / ticker_stop: the same around code that is not one command.
ticker_start() {
  local text=$1 parent=$BASHPID
  # The ticker goes when its script goes, even if the script is killed.
  (
    started=$SECONDS
    while sleep "$PROGRESS_SECONDS"; do
      kill -0 "$parent" 2>/dev/null || exit 0
      printf '    %s: still at work (%d s)\n' "$text" $((SECONDS - started)) >&2
    done
  ) &
  TICKER_PID=$!
}
ticker_stop() {
  [ -n "${TICKER_PID:-}" ] || return 0
  kill "$TICKER_PID" 2>/dev/null || true
  wait "$TICKER_PID" 2>/dev/null || true
  TICKER_PID=
}
with_ticker() {
  local status=0
  ticker_start "$1"
  shift
  "$@" || status=$?
  ticker_stop
  return "$status"
}

# A shell loop rather than awk: awk (mawk) reads a pipe in blocks, so its lines
# would come in a burst when the build ends. The shell's read takes each line
# as it is written, and its time-out gives the lines between tenths.
build_progress() {
  local label=$1 text=$2 announced=0 shown=0 done_steps=0 all_steps=0 line status tenth
  local last=$SECONDS started=$SECONDS
  announce() { [ "$announced" = 1 ] || { printf '==> %s\n' "$text"; announced=1; }; }
  while :; do
    # Waits at most until the next line is due, so lines are never further apart.
    local due=$((PROGRESS_SECONDS - (SECONDS - last)))
    [ "$due" -ge 1 ] || due=1
    status=0
    IFS= read -r -t "$due" line || status=$?
    if [ "$status" -gt 128 ]; then   # time-out: no line for a while
      if [ "$announced" = 1 ] && [ "$all_steps" -gt 0 ]; then
        printf '    %s: %d of %d build steps, still at work (%d s)\n' "$label" "$done_steps" "$all_steps" \
          $((SECONDS - started))
      else
        announce
        printf '    %s: still at work (%d s)\n' "$label" $((SECONDS - started))
      fi
      last=$SECONDS
      continue
    fi
    [ "$status" = 0 ] || [ -n "$line" ] || break   # end of the output
    case $line in
      # Every run checks its globs first; a changed CMakeLists.txt re-runs the configure
      # step, whose usual notes start with "-- ". Neither is work of the build itself.
      *" Re-checking globbed directories..." | *" Re-running CMake..." | "-- "*) ;;
      "["[0-9]*/[0-9]*"] "*)
        announce
        local counts=${line%%]*}
        counts=${counts#[}
        done_steps=${counts%/*} all_steps=${counts#*/}
        tenth=10
        [ "$all_steps" -gt 0 ] && tenth=$((done_steps * 10 / all_steps))
        if [ "$tenth" -gt "$shown" ]; then
          shown=$tenth
          printf '    %s: %d%% (%d of %d build steps)\n' "$label" $((tenth * 10)) "$done_steps" "$all_steps"
          last=$SECONDS
        elif [ $((SECONDS - last)) -ge "$PROGRESS_SECONDS" ]; then
          printf '    %s: %d of %d build steps (%d s)\n' "$label" "$done_steps" "$all_steps" $((SECONDS - started))
          last=$SECONDS
        fi
        ;;
      "ninja: no work to do"*)
        if [ "$announced" = 1 ]; then printf '    %s: up to date\n' "$label"; else printf '==> %s: up to date\n' "$text"; fi
        announced=1
        ;;
      *) announce; printf '%s\n' "$line" ;;
    esac
    [ "$status" = 0 ] || break   # a last line without its line break
  done
  announce
  unset -f announce
} >&2
