# Sourced by the test scripts: need_tools TOOL=PACKAGE... fails the test when a tool is missing,
# whether CI is set or not; no test is skipped for want of a tool.
need_tools() {
  local pair tool
  for pair in "$@"; do
    tool=${pair%%=*}
    command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || {
      echo "FAIL: $tool is missing (Debian package ${pair#*=}; scripts/install-deps.sh installs it)" >&2
      exit 1
    }
  done
}
