# SPDX-License-Identifier: MIT
# Sourced by every build script: sets $jobs, the number of parallel build
# jobs, from JOBS in the environment (a positive number; e.g. JOBS=2 on a
# small build machine that would otherwise swap), by default the number of
# processors.
if [ -n "${JOBS:-}" ]; then
  case "$JOBS" in
    *[!0-9]*|0*) echo "JOBS must be a positive number, not '$JOBS'" >&2; exit 2 ;;
  esac
  jobs=$JOBS
else
  jobs=$(nproc 2>/dev/null || echo 2)
fi
