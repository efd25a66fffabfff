#!/usr/bin/env bash
# Lays out an empty host root for lorvat: the device tree the drivers open, with plausible
# values. Usage: simroot.sh DIR (the program then runs with LORVAT_ROOT=DIR).
set -euo pipefail
root=${1:?usage: simroot.sh DIR}
mkdir -p "$root"/dev/input "$root"/mnt "$root"/tmp/lorvat "$root"/usr/lorvat \
  "$root"/sys/class/backlight/pwm-backlight "$root"/sys/class/pwm/ehrpwm.2:0 \
  "$root"/sys/module/board_am335x_kerlane/parameters "$root"/sys/class/mmc_host/mmc0 \
  "$root"/sys/class/mmc_host/mmc2

# Framebuffer: four pages of 800 x 480 RGB565.
truncate -s 3072000 "$root"/dev/fb0
echo 0 > "$root"/dev/fb0.pan
# Keys: a FIFO of input event records.
[ -p "$root"/dev/input/event6 ] || mkfifo "$root"/dev/input/event6
# Speed pulses (4-byte count) and analogue inputs (one 16-bit sample each).
printf '\0\0\0\0' > "$root"/dev/paddlewheel
for a in 0 1 2; do printf '\0\x08' > "$root"/dev/ainput$a; done
: > "$root"/dev/buzzer0
echo 100 > "$root"/sys/class/backlight/pwm-backlight/brightness
echo 1 > "$root"/sys/class/pwm/ehrpwm.2:0/run
echo 0 > "$root"/sys/module/board_am335x_kerlane/parameters/system_id
# Card slots: slot 0 is MMC host 0 (block device mmcblk0), slot 1 host 2 (mmcblk2), each with
# its card's sysfs entry (CID, type). A card is then a directory ROOT/dev/mmcblkNp1.
for slot in "0 0" "2 2"; do
  set -- $slot
  card="$root/sys/class/mmc_host/mmc$1/mmc$1:0001"
  mkdir -p "$card/block/mmcblk$2"
  [ -f "$card/cid" ] || echo "0353445346524730327f24c9a9012e0$2" > "$card/cid"
  [ -f "$card/type" ] || echo SD > "$card/type"
done
# The built-in base map (the vector-tile set jqbmus.kim and its segments) the build made:
# from $LORVAT_BASEMAP_DIR, else from the folder basemap beside the program ($LORVAT_BIN). A
# set already in the root is left alone (it may be an update from a card); the main file is
# copied last, so a set cut short is copied again next time.
basemap=${LORVAT_BASEMAP_DIR:-}
if [ -z "$basemap" ] && [ -n "${LORVAT_BIN:-}" ]; then basemap=$(dirname "$LORVAT_BIN")/basemap; fi
if [ -n "$basemap" ] && [ -f "$basemap/jqbmus.kim" ] && [ ! -e "$root/usr/lorvat/jqbmus.kim" ]; then
  segs=("$basemap"/jqbmus.k[0-9][0-9])
  [ -e "${segs[0]}" ] && cp --reflink=auto "${segs[@]}" "$root/usr/lorvat/"
  cp --reflink=auto "$basemap/jqbmus.kim" "$root/usr/lorvat/"
fi
# The stand-in internal world chart that places the base map's views, unless the root has one.
if [ -n "$basemap" ] && [ -f "$basemap/world.nv2" ] && [ ! -e "$root/usr/lorvat/VUVEDAVA/CHARTS/world.nv2" ]; then
  mkdir -p "$root/usr/lorvat/VUVEDAVA/CHARTS"
  cp --reflink=auto "$basemap/world.nv2" "$root/usr/lorvat/VUVEDAVA/CHARTS/"
fi
echo "$root"
