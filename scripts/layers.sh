#!/usr/bin/env bash
# Checks the floors: a module includes only headers of its own floor or of the floors below,
# and fails on any upward #include. With --tasks it lists instead which task folders include
# which other task folders (allowed: the tasks call each other's services).
# Usage: layers.sh [--tasks] [SRC_DIR] (default: src).
set -euo pipefail
mode=check
if [ "${1:-}" = "--tasks" ]; then
  mode=tasks
  shift
fi
src=${1:-"$(dirname "$0")/../src"}

# The floors, bottom up, one folder each: a file's floor is its folder's. Every folder of src/
# not named is a task folder, above them all.
FLOORS=(
  lsvc      # the service layer: tasks, mailboxes, clocks, the allocator, the fatal report, reset
  zuriderev # the chart reader, with the drawing types its records carry
  graphics  # drawing, fonts and the generated text tables
  platform  # the devices and their host stand-ins
  system    # the store and its services
)
TASKS=()
GENERATED=()
top=${#FLOORS[@]}
declare -A folder_rank=() module_rank=()
for i in "${!FLOORS[@]}"; do
  for w in ${FLOORS[$i]}; do
    if [[ $w == */* ]]; then module_rank[$w]=$i; else folder_rank[$w]=$i; fi
  done
done
for m in "${TASKS[@]}"; do module_rank[$m]=$top; done

in_list() # word list...
{
  local w=$1 x
  shift
  for x in "$@"; do [ "$x" = "$w" ] && return 0; done
  return 1
}

for m in "${!module_rank[@]}"; do
  in_list "$m" "${GENERATED[@]}" && continue
  compgen -G "$src/$m.*" >/dev/null || { echo "layers: no module $src/$m" >&2; exit 2; }
done
for w in "${!folder_rank[@]}"; do
  [ -d "$src/$w" ] || { echo "layers: no folder $src/$w" >&2; exit 2; }
done

R=0 # rank of the last path given to rank_of (0 = lowest; task code is $top)
rank_of() # path below src/ (a file or an included header)
{
  local stem=${1%.*} m
  if [ -n "${module_rank[$stem]:-}" ]; then
    R=${module_rank[$stem]}
    return
  fi
  for m in "${!module_rank[@]}"; do
    if [[ $stem == "$m"_* ]]; then
      R=${module_rank[$m]}
      return
    fi
  done
  R=${folder_rank[${1%%/*}]:-$top}
}

# Every project include of the files under the given folders: file:line:text, sorted.
includes()
{
  grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z0-9_]+/' "$@" \
    --include='*.h' --include='*.cpp' --include='*.def' | sort
}
H= # the header named by the last include line given to header_of
header_of() # include line
{
  [[ $1 =~ \"([^\"]*)\" ]]
  H=${BASH_REMATCH[1]}
}

if [ "$mode" = tasks ]; then
  # Task code of a folder is its files above the floors; system's task modules count as "system".
  declare -A uses=()
  while IFS=: read -r file _ line; do
    rel=${file#"$src"/}
    rank_of "$rel"
    [ "$R" -eq "$top" ] || continue
    header_of "$line"
    header=$H
    rank_of "$header"
    [ "$R" -eq "$top" ] || continue
    from=${rel%%/*} to=${header%%/*}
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
for w in "${!folder_rank[@]}"; do dirs+=("$src/$w"); done
while IFS=: read -r file _ line; do
  rel=${file#"$src"/}
  rank_of "$rel"
  own=$R
  header_of "$line"
  header=$H
  rank_of "$header"
  [ "$R" -gt "$own" ] || continue
  echo "layers: upward include: $rel -> $header"
  failed=1
done < <(includes "${dirs[@]}")

if [ "$failed" -ne 0 ]; then
  echo "layers: FAILED: a floor includes a module above it (floors bottom up: ${FLOORS[*]%% *})" >&2
  exit 1
fi
echo "layers: the floors include nothing above them"
