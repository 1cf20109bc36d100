#!/usr/bin/env bash
# Starts the built program as scripts/run.sh does, in a fresh home and
# working folder, and checks that it comes up, writes both catalogue files,
# stays up, and ends on SIGTERM by that signal rather than by a crash.
set -u
binary="$1"

home=$(mktemp -d)
work=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fi
    rm -rf "$home" "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- program output ---"
    cat "$work/output.log"
    exit 1
}

cd "$work" || exit 1
HOME="$home" "$binary" >"$work/output.log" 2>&1 &
pid=$!

catalogues="$home/Fabrisca"
for _ in $(seq 1 300); do
    if [ -s "$catalogues/materials.xml" ] && [ -s "$catalogues/processes.xml" ]; then break; fi
    kill -0 "$pid" 2>/dev/null || fail "the program ended during start-up"
    sleep 0.1
done
[ -s "$catalogues/materials.xml" ] || fail "materials.xml was not written"
[ -s "$catalogues/processes.xml" ] || fail "processes.xml was not written"
grep -q "<Material" "$catalogues/materials.xml" || fail "materials.xml holds no material"
grep -q "<Process" "$catalogues/processes.xml" || fail "processes.xml holds no process"

# Up and idle in its event loop.
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the program did not stay up"

kill -TERM "$pid"
wait "$pid"
status=$?
pid=""
[ "$status" -eq 143 ] || fail "exit status $status instead of the end by SIGTERM (143)"
echo "ok"
