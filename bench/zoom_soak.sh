#!/usr/bin/env bash
# Memory soak of the chart caches: the whole program on a fresh host root laid out by
# scripts/simroot.sh, a boat fed on the GPS line, the chart view shown, and ZOOM IN and ZOOM
# OUT pressed through the key FIFO from the coarsest scale to the finest and back, again and
# again. After each sweep the program's resident set (VmRSS) is sampled; the table it prints
# goes into bench/figures.md.
#
# An hour of a person zooming is about 1 500 steps (one every 2 to 3 s); the same number of
# steps done faster stands in for it: SWEEPS=42 sweeps of 36 steps, STEP_MS apart.
# Usage: bench/zoom_soak.sh [BUILD=build/run] (environment: SWEEPS, STEP_MS, KEEP=1 keeps the
# root, SHOTS=DIR keeps pictures of the screen at the coarsest and finest scales of sweep 1)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build/run}" && pwd)
sweeps=${SWEEPS:-42}
step_ms=${STEP_MS:-400}
root=$(mktemp -d /tmp/lorvat-soak-XXXXXX)
LORVAT_BIN=$build/lorvat "$here/scripts/simroot.sh" "$root" > /dev/null
printf 'set SDEN 0\nset SQCD 1\n' > "$root/tmp/lorvat/seed"

pids=()
finish() {
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  wait 2> /dev/null || true
  [ "${KEEP:-0}" = 1 ] || rm -rf "$root"
}
trap finish EXIT

"$build/nmeafeed" "$root" "$here/data/nmea/boat.nmea" ttyO1 140 loop > /dev/null &
pids+=($!)
LORVAT_ROOT=$root LORVAT_CWD=$root/usr/lorvat "$build/lorvat" nodisclaimer > "$root/log.txt" 2>&1 &
unit=$!
pids+=($unit)

# The answer of the unit to a control line, waiting for it to come up.
ask() {
  for _ in $(seq 1 100); do
    if out=$("$build/control" "$root" "$@" 2> /dev/null); then
      echo "$out"
      return 0
    fi
    sleep 0.2
  done
  return 1
}
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$unit/status"; }
key() {
  "$build/keysend" "$root" "$1" 50 > /dev/null
  sleep "$(awk "BEGIN {print $step_ms / 1000}")"
}

ask get SNCS > /dev/null
# The chart view exists from the first fix on.
for _ in $(seq 1 120); do
  ask get ILAT | grep -q absent || break
  sleep 0.5
done
sleep 5
ask set CVEW 39 > /dev/null
sleep 3
ask set SNCS 25 > /dev/null
sleep 3

start=$(date +%s)
echo "sweep steps seconds scale_at_finest rss_kB"
echo "0 0 0 - $(rss_kb)"
steps=0
for s in $(seq 1 "$sweeps"); do
  for _ in $(seq 1 18); do key zoomin; steps=$((steps + 1)); done
  finest=$(ask get SNCS | awk '{print $3}')
  if [ -n "${SHOTS:-}" ] && [ "$s" = 1 ]; then
    mkdir -p "$SHOTS"
    sleep 3
    "$build/fbshot" "$SHOTS/finest.png" "$root" > /dev/null
  fi
  for _ in $(seq 1 18); do key zoomout; steps=$((steps + 1)); done
  if [ -n "${SHOTS:-}" ] && [ "$s" = 1 ]; then
    sleep 3
    "$build/fbshot" "$SHOTS/coarsest.png" "$root" > /dev/null
  fi
  kill -0 "$unit" 2> /dev/null || { echo "the unit ended: $root/log.txt"; KEEP=1; exit 1; }
  echo "$s $steps $(($(date +%s) - start)) $finest $(rss_kb)"
done
