#!/usr/bin/env bash
# scripts/setup waits for the package lock another installation holds: both apt-get calls carry
# the lock timeout. Runs the script against stand-ins for dpkg-query, sudo and apt-get.
# usage: setup_lock_wait.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT

cat >"$stubs/dpkg-query" <<'STUB'
#!/usr/bin/env bash
exit 1
STUB
cat >"$stubs/sudo" <<'STUB'
#!/usr/bin/env bash
exec "$@"
STUB
cat >"$stubs/apt-get" <<STUB
#!/usr/bin/env bash
echo "\$*" >>"$stubs/apt-get.log"
STUB
chmod +x "$stubs"/*

PATH="$stubs:$PATH" bash "$source_dir/scripts/setup" >/dev/null
log=$(cat "$stubs/apt-get.log")
status=0
for call in update install; do
  if ! grep -qE -- "^-o DPkg::Lock::Timeout=300 $call( |$)" <<<"$log"; then
    echo "apt-get $call does not wait for the package lock; calls were:" >&2
    echo "$log" >&2
    status=1
  fi
done
exit $status
