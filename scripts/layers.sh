#!/usr/bin/env bash
# Checks the floors: a file of a floor includes only headers of its own floor or of the floors
# below, and a floor's object needs no symbol that only a higher floor's object defines.
# Usage: layers.sh [SRC_DIR]                     every upward #include fails (exit status 1)
#        layers.sh --symbols BUILD_DIR [SRC_DIR] every upward symbol of the core library fails
#        layers.sh --tasks [SRC_DIR]             lists which task folders include which
# SRC_DIR defaults to src; BUILD_DIR is a configured and built CMake tree (build/test).
set -euo pipefail
mode=includes
case "${1:-}" in
  --tasks)
    mode=tasks
    shift
    ;;
  --symbols)
    mode=symbols
    build=${2:?"usage: layers.sh --symbols BUILD_DIR [SRC_DIR]"}
    shift 2
    ;;
esac
src=${1:-"$(dirname "$0")/../src"}
src=${src%/}

# The floors, bottom up, one folder each: a file's floor is its folder's. Every folder of src/
# not named is a task folder, above them all.
FLOORS=(
  lsvc      # the service layer: tasks, mailboxes, clocks, the allocator, the fatal report, reset
  zuriderev # the chart reader, with the drawing types its records carry
  graphics  # drawing, fonts and the generated text tables
  platform  # the devices and their host stand-ins
  system    # the store and its services
)
top=${#FLOORS[@]}
declare -A rank=()
for i in "${!FLOORS[@]}"; do
  [ -d "$src/${FLOORS[$i]}" ] || { echo "layers: no folder $src/${FLOORS[$i]}" >&2; exit 2; }
  rank[${FLOORS[$i]}]=$i
done

R=0 # rank of the last path given to rank_of (0 = lowest; a task folder is $top)
rank_of() # path below src/
{
  R=${rank[${1%%/*}]:-$top}
}

N= # the path normalize made last: no ".", "..", or doubled "/"
normalize() # path below src/ (may hold "." and ".."); fails if it climbs out of src/
{
  local part out=()
  local IFS=/
  for part in $1; do
    case $part in
      "" | .) ;;
      ..)
        [ ${#out[@]} -gt 0 ] || return 1
        unset 'out[-1]'
        ;;
      *) out+=("$part") ;;
    esac
  done
  N="${out[*]}"
}

# Every #include of a quoted or bracketed name in the files under the given folders:
# file:line:text, sorted. Macro includes (FT_FREETYPE_H) name no file and are left out.
includes()
{
  grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$@" \
    --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.c' \
    --include='*.def' --include='*.inc' | sort
}

H= # the header below src/ that the last include resolved to; empty when it has no floor
resolve() # including file (below src/), include line
{
  H=
  local form='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]*)[">]'
  [[ $2 =~ $form ]] || return 0
  local quote=${BASH_REMATCH[1]} name=${BASH_REMATCH[2]} dir
  # As the compiler searches with -I src: a quoted name first beside the including file, then
  # from src/; a bracketed name from src/ only.
  dir=${1%/*}
  if [ "$quote" = '"' ] && normalize "$dir/$name" && [ -f "$src/$N" ]; then
    H=$N
  elif normalize "$name" && [ -f "$src/$N" ]; then
    H=$N
  elif normalize "$name" && [[ $N == */* ]] && [ -d "$src/${N%%/*}" ]; then
    # Not under src/ but written from one of its folders: a header generated at build time
    # (graphics/texts.h in build/gen) sits on that folder's floor.
    H=$N
  fi
  # Anything else (a system or library header) has no floor.
}

if [ "$mode" = symbols ]; then
  objs=$build/CMakeFiles/lorvat_core.dir
  [ -d "$objs" ] || { echo "layers: no core library objects in $objs (build first)" >&2; exit 2; }
  ranks='' folders=''
  for f in "${FLOORS[@]}"; do ranks+=" $f=${rank[$f]}"; done
  for d in "$src"/*/; do d=${d%/}; folders+=" ${d##*/}"; done
  # One nm over all the objects takes a fraction of a second; xargs only splits a long list.
  # Each line (POSIX format): "<object>: <symbol> <type> ...".
  # A symbol is upward when a floor's object needs it (U, or a weak reference w/v) and no
  # object of that floor or below defines it while one above does. An inline or template
  # symbol emitted weak in the lower object is defined there too, so it does not count.
  # Local symbols (lower-case t, d, b, r) serve only their own object.
  if ! found=$(find "$objs" -name '*.o' -print0 | sort -z | xargs -0 -r nm -A -P | awk \
    -v objs="$objs/" -v ranks="$ranks" -v folders="$folders" -v top="$top" '
    BEGIN {
      n = split(ranks, pairs, " ")
      for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); rank[kv[1]] = kv[2] }
      n = split(folders, list, " ")
      for (i = 1; i <= n; i++) in_src[list[i]] = 1
    }
    # An object is named by its source: src/<folder>/... as <folder>/..., a generated one as
    # gen/<folder>/...; that folder gives its floor. A generated object of a folder that is
    # not in src/ (the icon data) has no floor and is left out.
    function source_of(o) {
      sub(/:$/, "", o)
      if (index(o, objs) == 1) o = substr(o, length(objs) + 1)
      sub(/\.o$/, "", o)
      return o
    }
    function floor_of(s,   f) {
      if (s !~ /^(src|gen)\//) return -1
      f = substr(s, 5); sub(/\/.*/, "", f)
      if (!(f in in_src)) return -1
      return (f in rank) ? rank[f] : top
    }
    function shown(s) { return (s ~ /^src\//) ? substr(s, 5) : s }
    {
      if (!($1 in obj_rank)) { s = source_of($1); obj_src[$1] = s; obj_rank[$1] = floor_of(s) }
      r = obj_rank[$1]
      if (r < 0) next
      sym = $2; t = $3
      if (t == "U" || t == "w" || t == "v") {
        if (r < top) need[++nn] = $1 SUBSEP sym
      } else if ((t ~ /^[A-Z]$/ && t != "N") || t == "u" || t == "i") {
        # a global definition; the lowest floor defining it is where it comes from
        if (!(sym in low) || r < low[sym]) { low[sym] = r; from[sym] = obj_src[$1] }
      }
    }
    END {
      for (i = 1; i <= nn; i++) {
        split(need[i], p, SUBSEP)
        o = p[1]; sym = p[2]
        if (sym in low && low[sym] > obj_rank[o])
          printf "layers: upward symbol: %s needs %s from %s\n", shown(obj_src[o]), sym, shown(from[sym])
      }
    }' | c++filt | sort -u); then
    echo "layers: could not read the objects in $objs" >&2
    exit 2
  fi
  if [ -n "$found" ]; then
    echo "$found"
    echo "layers: FAILED: a floor's object needs a symbol defined above it (floors bottom up: ${FLOORS[*]})" >&2
    exit 1
  fi
  echo "layers: the floors' objects need nothing defined above them"
  exit 0
fi

if [ "$mode" = tasks ]; then
  declare -A uses=()
  while IFS=: read -r file _ line; do
    rel=${file#"$src"/}
    rank_of "$rel"
    [ "$R" -eq "$top" ] || continue
    resolve "$rel" "$line"
    [ -n "$H" ] || continue
    rank_of "$H"
    [ "$R" -eq "$top" ] || continue
    from=${rel%%/*} to=${H%%/*}
    [ "$from" = "$to" ] || uses[$from]+=" $to"
  done < <(includes "$src")
  echo "task folder -> task folders it includes"
  for from in $(printf '%s\n' "${!uses[@]}" | sort); do
    echo "$from -> $(tr ' ' '\n' <<<"${uses[$from]}" | sort -u | xargs)"
  done
  echo "pairs that include each other"
  for a in $(printf '%s\n' "${!uses[@]}" | sort); do
    for b in $(tr ' ' '\n' <<<"${uses[$a]}" | sort -u); do
      [[ $a < $b ]] || continue
      [[ " ${uses[$b]:-} " == *" $a "* ]] && echo "$a <-> $b"
    done
  done
  exit 0
fi

failed=0
dirs=()
for f in "${FLOORS[@]}"; do dirs+=("$src/$f"); done
while IFS=: read -r file _ line; do
  rel=${file#"$src"/}
  rank_of "$rel"
  own=$R
  resolve "$rel" "$line"
  [ -n "$H" ] || continue
  rank_of "$H"
  [ "$R" -gt "$own" ] || continue
  echo "layers: upward include: $rel -> $H"
  failed=1
done < <(includes "${dirs[@]}")

if [ "$failed" -ne 0 ]; then
  echo "layers: FAILED: a floor includes a header above it (floors bottom up: ${FLOORS[*]})" >&2
  exit 1
fi
echo "layers: the floors include nothing above them"
