#!/usr/bin/env bash
# Checks the floors: a file of a floor includes only headers of its own floor or of the floors
# below, whatever the form of the #include.
# Usage: layers.sh [SRC_DIR]         every upward #include fails (exit status 1)
#        layers.sh --tasks [SRC_DIR] lists which task folders include which
# SRC_DIR defaults to src.
set -euo pipefail
mode=includes
case "${1:-}" in
  --tasks)
    mode=tasks
    shift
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
