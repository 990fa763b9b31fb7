# Sourced by the scripts whose steps CI times: what each phase of a run costs,
# in wall seconds and in processor seconds of every process it started, those
# that left their parent (wineservers, Wine's services) included.
#   cost_phase NAME CMD...   runs CMD; with QONET_COST_FILE set, appends
#                            "NAME<tab>wall s<tab>CPU s" to that file
#   cost_table FILE          the file as a table, with the total
# The processor time comes from a control group of the phase's own (cgroup v2's
# cpu.stat, or v1's cpuacct), which every descendant joins and none can leave;
# where no group can be made, from the children the shell waited for.
# A phase inside another one is a group inside the other's, so the outer one
# counts the inner one's time too: name only phases that do not nest, or
# read the table knowing which do.

# The control group folder of this process in the first hierarchy that counts
# processor time and can be written, as "v2 DIR" or "v1 DIR"; nothing if none.
cost_group_base() {
  local mount rel
  mount=$(awk '$3 == "cgroup2" {print $2; exit}' /proc/mounts 2>/dev/null)
  rel=$(awk -F: '$1 == "0" {print $3; exit}' /proc/self/cgroup 2>/dev/null)
  if [ -n "$mount" ] && [ -n "$rel" ] && [ -w "$mount$rel" ] && [ -f "$mount$rel/cgroup.procs" ]; then
    echo "v2 ${mount}${rel%/}"
    return
  fi
  mount=$(awk '$3 == "cgroup" && $4 ~ /(^|,)cpuacct(,|$)/ {print $2; exit}' /proc/mounts 2>/dev/null)
  rel=$(awk -F: '$2 ~ /(^|,)cpuacct(,|$)/ {print $3; exit}' /proc/self/cgroup 2>/dev/null)
  if [ -n "$mount" ] && [ -n "$rel" ] && [ -w "$mount$rel" ]; then
    echo "v1 ${mount}${rel%/}"
  fi
}

# Processor seconds a group has used, to a hundredth.
cost_group_seconds() { # kind dir
  case $1 in
    v2) awk '$1 == "usage_usec" {printf "%.2f", $2 / 1e6}' "$2/cpu.stat" ;;
    v1) awk '{printf "%.2f", $1 / 1e9}' "$2/cpuacct.usage" ;;
  esac
}

# Processor seconds of the shell's waited-for children (the fallback).
cost_children_seconds() {
  # times prints the shell's own line, then its children's: "XmY.YYYs XmY.YYYs".
  times | awk 'NR == 2 {
    n = split($0, t, /[ms ]+/); s = 0
    for (i = 1; i + 1 <= n; i += 2) if (t[i] != "") s += t[i] * 60 + t[i + 1]
    printf "%.2f", s }'
}

cost_phase() {
  local name=$1 status=0 base kind dir group started cpu before
  shift
  if [ -z "${QONET_COST_FILE:-}" ]; then
    "$@" || status=$?
    return "$status"
  fi
  started=$(date +%s.%N)
  base=$(cost_group_base)
  kind=${base%% *} dir=${base#* }
  group=
  if [ -n "$base" ] && group="$dir/qonet-cost-$BASHPID-$RANDOM" && mkdir "$group" 2>/dev/null; then
    # The command runs in a subshell that joins the group first; the group
    # stays a sub-group of ours, so an outer phase counts this one too.
    ( echo "$BASHPID" > "$group/cgroup.procs" && "$@" ) || status=$?
    cpu=$(cost_group_seconds "$kind" "$group")
    # What is still in the group (a daemon the phase left) goes back to ours.
    local pid
    while read -r pid; do echo "$pid" > "$dir/cgroup.procs" 2>/dev/null || true; done < "$group/cgroup.procs"
    rmdir "$group" 2>/dev/null || true
  else
    before=$(cost_children_seconds)
    "$@" || status=$?
    cpu=$(awk -v a="$before" -v b="$(cost_children_seconds)" 'BEGIN {printf "%.2f", b - a}')
  fi
  printf '%s\t%.0f\t%.0f\n' "$name" "$(awk -v s="$started" -v e="$(date +%s.%N)" 'BEGIN {print e - s}')" "$cpu" \
    >> "$QONET_COST_FILE"
  return "$status"
}

# Rows named "within ...: ..." are part of another row and are not added up; a
# row named "total" is the whole run, and what it holds beyond the other rows
# shows as "outside the phases".
cost_table() { # file
  [ -s "$1" ] || return 0
  awk -F'\t' '
    BEGIN { printf "%-56s %8s %8s\n", "phase", "wall s", "CPU s" }
    $1 == "total" { total = 1; twall = $2; tcpu = $3; next }
    { printf "%-56s %8d %8d\n", $1, $2, $3 }
    $1 !~ /^within / { wall += $2; cpu += $3 }
    END {
      if (total) {
        printf "%-56s %8d %8d\n", "outside the phases", (twall > wall ? twall - wall : 0), (tcpu > cpu ? tcpu - cpu : 0)
        wall = twall; cpu = tcpu
      }
      printf "%-56s %8d %8d\n", "total", wall, cpu
    }' "$1"
}
