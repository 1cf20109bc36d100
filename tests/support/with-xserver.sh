#!/usr/bin/env bash
# with-xserver.sh PROGRAM [ARGS...]: runs one GUI test under a virtual X
# server of its own and exits with the test's status.
#
# The server picks a free display number itself (-displayfd) and reports it
# only once it accepts connections, so tests started in parallel, and other
# X servers starting and stopping on the machine, never race for a number
# the way a number chosen first and claimed later does. A server that cannot
# start is reported as such, with its own messages, and the test is not run.
set -u
[ $# -ge 1 ] || { echo "usage: with-xserver.sh PROGRAM [ARGS...]" >&2; exit 2; }
name=$(basename "$1")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/fabrisca-xserver.XXXXXX") || exit 1
server=""
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset \
    3>"$scratch/display" >"$scratch/server.log" 2>&1 </dev/null &
server=$!

# The server writes its number after it is ready; a busy machine may take a
# while to get there.
display=""
for _ in $(seq 1200); do
    display=$(head -n 1 "$scratch/display" 2>/dev/null)
    [[ "$display" =~ ^[0-9]+$ ]] && break
    display=""
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done

if [ -z "$display" ]; then
    if kill -0 "$server" 2>/dev/null; then
        why="it reported no display within 60 s"
    else
        wait "$server"
        why="it exited with status $? before reporting a display"
        server=""
    fi
    echo "$name: the virtual X server (Xvfb -displayfd) could not start: $why." >&2
    if [ -s "$scratch/server.log" ]; then
        sed 's/^/Xvfb: /' "$scratch/server.log" >&2
    fi
    exit 1
fi

# No cookie belongs to this server: keep the client from offering one of
# another server's.
DISPLAY=":$display" XAUTHORITY="$scratch/no-authority" "$@"
status=$?
if [ "$status" -ne 0 ] && ! kill -0 "$server" 2>/dev/null; then
    echo "$name: the virtual X server on display :$display ended during the test." >&2
    sed 's/^/Xvfb: /' "$scratch/server.log" >&2
fi
exit "$status"
