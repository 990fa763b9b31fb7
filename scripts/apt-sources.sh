# shellcheck shell=bash
# Sourced by the set-up scripts: the Debian entries of the machine's configured
# apt sources, the one place any package archive address comes from.

# Prints the configured "deb" entries as "uri suite components|signed-by",
# from one-line lists and deb822 .sources files alike (disabled ones skipped).
configured_entries() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '
      /^[ \t]*deb[ \t]/ {
        signed = ""; i = 2
        if ($2 ~ /^\[/) {
          opts = ""
          for (; i <= NF; i++) { opts = opts " " $i; if ($i ~ /\]$/) { i++; break } }
          if (match(opts, /signed-by=[^] ]+/)) signed = substr(opts, RSTART + 10, RLENGTH - 10)
        }
        uri = $i; suite = $(i + 1); comps = ""
        for (j = i + 2; j <= NF; j++) comps = comps (comps == "" ? "" : " ") $j
        print uri " " suite " " comps "|" signed
      }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush(   n, m, a, b, x, y) {
        if (types ~ /(^| )deb( |$)/ && enabled !~ /^[Nn]o/ && uris != "" && suites != "") {
          n = split(uris, a, " "); m = split(suites, b, " ")
          for (x = 1; x <= n; x++) for (y = 1; y <= m; y++) print a[x] " " b[y] " " comps "|" signed
        }
        types = uris = suites = comps = signed = enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        key = tolower($1); sub(/:$/, "", key)
        val = $0; sub(/^[^:]*:[ \t]*/, "", val); gsub(/[ \t]+/, " ", val)
        if (key == "types") types = val
        else if (key == "uris") uris = val
        else if (key == "suites") suites = val
        else if (key == "components") comps = val
        else if (key == "signed-by") signed = val
        else if (key == "enabled") enabled = val
      }
      END { flush() }' "$f"
  done
}

# deb822 stanzas of the given type for the configured entries of the given suites,
# each under a new suite name: "type old=new ..." ("old" alone keeps the name).
derived_sources() {
  local type=$1; shift
  local entries map line uri suite comps signed from to
  entries=$(configured_entries)
  for map in "$@"; do
    from=${map%%=*}; to=${map#*=}
    while IFS= read -r line; do
      [ -n "$line" ] || continue
      signed=${line#*|}; line=${line%%|*}
      read -r uri suite comps <<<"$line"
      [ "$suite" = "$from" ] || continue
      printf 'Types: %s\nURIs: %s\nSuites: %s\nComponents: %s\n' "$type" "$uri" "$to" "$comps"
      [ -n "$signed" ] && printf 'Signed-By: %s\n' "$signed"
      printf '\n'
      break
    done <<<"$entries"
  done
}
