# Sourced by the window tests. on_display BINARY "${2:-}" TOOL... runs the
# calling test again under xvfb-run, on a virtual X display of its own, or
# skips it (exit 77) when an X tool is missing. On the display it sets
# $binary, makes a work folder that goes with the test and kills $pid, the
# program under test, on the way out.
on_display() {
    binary=$(realpath "$1")
    local mode=$2
    shift 2
    if [ "$mode" != "--on-display" ]; then
        for tool in xvfb-run Xvfb xauth "$@"; do
            if ! command -v "$tool" >/dev/null; then
                echo "SKIP: $tool is not installed (scripts/install-deps test installs it)"
                exit 77
            fi
        done
        exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$binary" --on-display
    fi
    work=$(mktemp -d)
    pid=""
    trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
    cd "$work"
}
