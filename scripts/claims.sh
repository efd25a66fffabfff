#!/usr/bin/env bash
# Checks the claims of ARCHITECTURE.md and README.md that drift when the code moves: every path
# they name exists, every "`NAME` in `file`" defines NAME there, the task table matches
# src/lsvc/gen/tasks.def, the thread list names every module that starts a thread, the lock
# order stated in mutexes.def is one order and the notes keep it, the floors of the layout tree
# are those of scripts/layers.sh, and every make command they show is a Makefile target.
# Each failure names its claim. Usage: claims.sh [ROOT] (default: the project root).
set -uo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root" || exit 2
docs=(ARCHITECTURE.md README.md)
failed=0
fail() # claim, detail
{
  echo "claims: $1: $2"
  failed=1
}

# Backticked words of the docs without blanks, one per line.
ticks() { grep -ohE '`[^` ]+`' "$@" | tr -d '`'; }
# The files of a module: path below src/ without extension, its sections <module>_*, or a glob.
module_files()
{
  local m=${1%\*}
  compgen -G "src/$m.*"
  compgen -G "src/${m}_*.*"
  [[ $1 == *\* ]] && compgen -G "src/$m*.*"
}
# A definition of NAME in the files: a line that starts in column 0, names it NAME( (a function)
# or NAME[ (a table) and does not end as a declaration does.
defines() # name file...
{
  local name=$1
  shift
  grep -hE "^[A-Za-z_].*\b$name[[:space:]]*[([]" "$@" 2>/dev/null | grep -qvE ';[[:space:]]*(//.*)?$'
}

# ---- paths: a word with a slash that starts at a project or src/ folder, and file names ----
top_dirs=" $(find . src -mindepth 1 -maxdepth 1 -type d -printf '%f ' 2>/dev/null) "
while read -r p; do
  [[ $p == */* && $p != *'<'* ]] || continue
  first=${p%%/*}
  [[ -n $first && $first != build && $top_dirs == *" $first "* ]] || continue
  q=${p%/}
  for base in . src; do
    [ -e "$base/$q" ] && continue 2
    compgen -G "$base/$q.*" >/dev/null && continue 2 # a module: its header and sources
    [[ $q == *\** ]] && compgen -G "$base/$q" >/dev/null && continue 2
  done
  fail path "$p names nothing in the tree"
done < <(ticks "${docs[@]}" | sort -u)
while read -r f; do
  [ -n "$(find src tests tools bench fuzz -name "$f" -print -quit)" ] || fail path "$f names no file"
done < <(ticks "${docs[@]}" | grep -E '^[a-z0-9_]+\.(cpp|h|def)$' | sort -u)

# Module names alone (`t_nmea_port`, `dd_uart`): each is a module somewhere under src/.
while read -r m; do
  compgen -G "src/*/$m.*" >/dev/null || fail path "module $m is in no folder of src/"
done < <(ticks "${docs[@]}" | grep -E '^(t|u|h|dd|l)_[a-z0-9_]+$' | grep -v '_icon$' | sort -u)

# ---- functions: "`NAME` is in `file`", "`NAME` in `file`", "`NAME` (`file`)" ----
while read -r name file; do
  f=$file
  [ -f "$f" ] || f=src/$file
  defines "$name" "$f" || fail function "$name is not defined in $file"
done < <(cat "${docs[@]}" | tr -s '\n ' ' ' |
  grep -oE '`[A-Za-z_][A-Za-z0-9_]*` (is in|in|\() ?`[a-z0-9_/]+\.(cpp|h)`' |
  sed -E 's/`([^`]*)`[^`]*`([^`]*)`/\1 \2/')

# ---- the task table against tasks.def ----
declare -A entry=() kind=()
while IFS=', ' read -r _ name _ _ fn k; do
  entry[$name]=$fn kind[$name]=${k%)}
done < <(grep -E '^X\(' src/lsvc/gen/tasks.def | tr -d ' ' | sed -E 's/^X\(//; s/,/ /g')
declare -A listed=()
while IFS='|' read -r _ names mods ids _; do
  read -ra n <<<"$(tr -d '`,' <<<"$names")"
  read -ra m <<<"$(tr -d '`,' <<<"$mods")"
  read -ra t <<<"$(tr -d '`,' <<<"$ids")"
  for i in "${!n[@]}"; do
    task=${n[$i]} mod=${m[$i]:-} id=${t[$i]:-}
    listed[$task]=1
    if [ "${kind[$task]:-}" != REAL ]; then
      fail "task table" "$task is not a REAL row of src/lsvc/gen/tasks.def"
      continue
    fi
    mapfile -t files < <(module_files "$mod")
    if [ ${#files[@]} -eq 0 ]; then
      fail "task table" "$task: no module src/$mod"
      continue
    fi
    defines "${entry[$task]}" "${files[@]}" || fail "task table" "$task: ${entry[$task]} is not in src/$mod"
    [ "$id" = none ] || grep -qw "$id" "${files[@]}" || fail "task table" "$task: $id is not in src/$mod"
  done
done < <(sed -n '/^| task | folder\/module |/,/^$/p' ARCHITECTURE.md | tail -n +3)
for task in "${!kind[@]}"; do
  [ "${kind[$task]}" = REAL ] && [ -z "${listed[$task]:-}" ] && fail "task table" "$task of tasks.def is missing"
done

# ---- threads that are not tasks: each module named starts one, and each one is named ----
threads=$(sed -n '/^Threads that are not tasks:/,/^$/p' ARCHITECTURE.md)
starts='pthread_create|std::thread|L_UTILS_threadCreateSimpleThread\("'
named=" $(grep -oE '`[a-z0-9_]+`' <<<"$threads" | tr -d '`' | xargs) "
for m in $named; do
  f=$(find src -name "$m.cpp" -print -quit)
  [ -n "$f" ] && grep -qE "$starts" "$f" || fail threads "$m starts no thread"
done
while read -r f; do
  b=$(basename "$f" .cpp)
  [ "$b" = l_task ] || [[ $named == *" $b "* ]] || fail threads "$f starts a thread the list does not name"
done < <(grep -rlE "$starts" src --include='*.cpp')

# ---- the lock order: "// order:" lines of mutexes.def, outermost first ----
def=src/lsvc/gen/mutexes.def
declare -A before=()
while read -r line; do
  read -ra chain <<<"$line"
  for ((i = 0; i < ${#chain[@]}; i++)); do
    grep -qE "^X\([0-9]+, ${chain[$i]}\)" "$def" || fail "mutex order" "${chain[$i]} is not a row of $def"
    for ((j = i + 1; j < ${#chain[@]}; j++)); do before[${chain[$i]}:${chain[$j]}]=1; done
  done
done < <(sed -n 's|^// order: ||p' "$def")
[ ${#before[@]} -gt 0 ] || fail "mutex order" "$def states no order"
for pair in "${!before[@]}"; do
  [ -n "${before[${pair#*:}:${pair%:*}]:-}" ] && fail "mutex order" "$def takes ${pair%:*} and ${pair#*:} both ways"
done
# The pairs written elsewhere: "A before B", "A, then B", "A (taken after B".
while read -r a _ b; do
  [ -n "${before[$a:$b]:-}" ] || fail "mutex order" "$a before $b is not in $def"
done < <({
  grep -ohE 'RES_[A-Z0-9_]+` before `RES_[A-Z0-9_]+(` before `RES_[A-Z0-9_]+)?' ARCHITECTURE.md | tr -d '`' |
    awk '{for (i = 1; i + 2 <= NF; i += 2) print $i, "before", $(i + 2)}'
  grep -rohE 'RES_[A-Z0-9_]+[^.;A-Z]{0,60}(before|after|, then) RES_[A-Z0-9_]+' src --include='*.h' --include='*.cpp' |
    sed -E 's/^(RES_[A-Z0-9_]+).*(before|after|then) (RES_[A-Z0-9_]+)$/\1 \2 \3/; s/ then / before /'
} | sed -E 's/^(RES_[A-Z0-9_]+) after (RES_[A-Z0-9_]+)$/\2 before \1/' | sort -u)

# ---- the floors of the layout tree against layers.sh ----
mapfile -t floors < <(awk '/^FLOORS=\(/ { on = 1; sub(/^FLOORS=\(/, "") }
  on { sub(/#.*/, ""); done = sub(/\).*/, ""); gsub(/"/, " "); print; if (done) exit }' scripts/layers.sh |
  xargs -n1 | grep -v /)
tree=$(sed -n '/^src\/ .*floor/,/^```/p' ARCHITECTURE.md)
mapfile -t shown < <(grep -E '^  [a-z0-9]+/ +[0-9]+ ' <<<"$tree" | sort -k2,2n | awk '{print $1}' | tr -d /)
[ "${floors[*]}" = "${shown[*]}" ] ||
  fail floors "the layout tree shows ${shown[*]:-none}, scripts/layers.sh has ${floors[*]:-none}"
# The modules the tree names in brackets, "(dd_lcd, h_display)", "(zr_io.h)", are in the folder
# of their line.
folder=
while IFS= read -r line; do
  [[ $line =~ ^\ \ ([a-z0-9]+)/\  ]] && folder=${BASH_REMATCH[1]}
  [ -n "$folder" ] || continue
  while read -r m; do
    [ -e "src/$folder/$m" ] || compgen -G "src/$folder/$m.*" >/dev/null ||
      fail floors "the layout tree puts $m in src/$folder/, which has no such module"
  done < <(grep -oE '\([^()]*\)' <<<"$line" | tr -d '()' | tr ',' '\n' | sed 's/^ *//; s/ *$//' |
    grep -E '^[a-z0-9]+(_[a-z0-9_]+(\.[a-z]+)?|\.[a-z]+)$')
done <<<"$tree"
for d in src/*/; do
  d=${d#src/}
  grep -qE "^  $d +([0-9]+|task) " <<<"$tree" || fail floors "src/$d is not in the layout tree"
done

# ---- make commands shown: each a Makefile target, each VAR= a Makefile variable ----
targets=" $(grep -oE '^[a-z][a-z0-9_-]*:' Makefile | tr -d : | xargs) "
while read -r cmd; do
  read -ra w <<<"$cmd"
  [[ $targets == *" ${w[1]} "* ]] || fail "make command" "make ${w[1]} is not a Makefile target"
  for x in "${w[@]:2}"; do
    [[ $x == *=* ]] || continue
    grep -q "(${x%%=*})" Makefile || fail "make command" "${x%%=*} is not a Makefile variable"
  done
done < <({
  grep -ohE '`make [^`]+`' "${docs[@]}" | tr -d '`'
  grep -hE '^    make [a-z]' "${docs[@]}" | sed 's/#.*//'
} | sort -u)

# ---- the tests: one program per folder under tests/ ----
grep -q 'file(GLOB TEST_DIRS' CMakeLists.txt && grep -q 'add_executable(test_${name}' CMakeLists.txt ||
  fail tests "CMakeLists.txt no longer makes one program per folder under tests/"

if [ "$failed" -ne 0 ]; then
  echo "claims: FAILED: ARCHITECTURE.md or README.md says what the code does not" >&2
  exit 1
fi
echo "claims: ARCHITECTURE.md and README.md hold"
