#!/usr/bin/env bash
# Checks the floors: a module includes only headers of its own floor or of the floors below.
# Fails on an upward #include from a checked floor; lists, without failing, the upward
# includes of the floors still to be mended. Usage: layers.sh [SRC_DIR] (default: src).
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}

# The floors, bottom up; every other folder of src/ is a task folder above them all.
FLOORS=(lsvc zuriderev graphics platform system)
# Floors whose upward includes fail the check; the others are listed only.
CHECKED=(lsvc zuriderev graphics platform)
# The program itself (the entry point), above every floor.
PROGRAM=(lsvc/main.cpp)
# Upward includes of the checked floors not mended yet (file -> included folder/header);
# each is listed, not failed. Any other upward include fails.
PENDING=(
  "lsvc/l_utils.cpp -> platform/dd_cmd.h"
  "lsvc/l_utils.cpp -> platform/dd_root.h"
  "lsvc/l_utils.cpp -> system/h_memory.h"
  "lsvc/linux_fs.cpp -> system/h_memory.h"
  "zuriderev/gp2chart.h -> graphics/g_types.h"
  "zuriderev/pl_area.cpp -> graphics/u_poly.h"
  "zuriderev/pl_defs.h -> graphics/g_types.h"
  "graphics/g_bmp.cpp -> platform/dd_lcd.h"
  "graphics/u_poly.cpp -> platform/dd_lcd.h"
  "graphics/g_buffers.cpp -> system/h_memory.h"
  "graphics/g_truetype.cpp -> system/h_memory.h"
  "graphics/g_string.cpp -> system/language.h"
  "graphics/g_string.cpp -> system/texts.h"
  "graphics/u_fonts.h -> system/language.h"
  "graphics/u_unicode.cpp -> system/language.h"
  "graphics/u_wstring.cpp -> system/language.h"
  "platform/dd_sd.cpp -> system/error.h"
  "platform/dd_sd.cpp -> system/u_hex.h"
  "platform/h_backlight.cpp -> system/datadict.h"
  "platform/h_backlight.cpp -> system/h_database.h"
)

rank() # folder -> its floor (0 = lowest); task folders are above every floor
{
  local i
  for i in "${!FLOORS[@]}"; do
    [ "${FLOORS[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo "${#FLOORS[@]}"
}

in_list() # word list...
{
  local w=$1 x
  shift
  for x in "$@"; do [ "$x" = "$w" ] && return 0; done
  return 1
}

failed=0
listed=0
declare -A seen=()
for floor in "${FLOORS[@]}"; do
  [ -d "$src/$floor" ] || { echo "layers: no folder $src/$floor" >&2; exit 2; }
  own=$(rank "$floor")
  while IFS=: read -r file _ line; do
    rel=${file#"$src"/}
    in_list "$rel" "${PROGRAM[@]}" && continue
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$line")
    target=${header%%/*}
    [ "$(rank "$target")" -gt "$own" ] || continue
    edge="$rel -> $header"
    seen[$edge]=1
    if in_list "$floor" "${CHECKED[@]}" && ! in_list "$edge" "${PENDING[@]}"; then
      echo "layers: upward include: $edge"
      failed=1
    else
      echo "layers: not yet mended (listed, not failing): $edge"
      listed=$((listed + 1))
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z0-9_]+/' "$src/$floor" \
             --include='*.h' --include='*.cpp' --include='*.def' | sort)
done

echo "layers: $listed upward includes listed to be mended next"
for edge in "${PENDING[@]}"; do
  [ -n "${seen[$edge]:-}" ] || echo "layers: mended, take it off the pending list: $edge"
done
if [ "$failed" -ne 0 ]; then
  echo "layers: FAILED: a floor (${CHECKED[*]}) includes a folder above it" >&2
  exit 1
fi
echo "layers: floors ${CHECKED[*]} include nothing above them (besides the listed ones)"
