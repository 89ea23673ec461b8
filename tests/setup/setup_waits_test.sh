#!/usr/bin/env bash
# scripts/setup, with a package missing, while another program holds every lock of the package manager:
# it waits and then installs; and it gives up, saying why, once a lock is held past its bound.
set -uo pipefail
source_dir=$1

if [[ $(id -u) -ne 0 || ! -r /proc/locks ]] || ! command -v perl >/dev/null || ! command -v apt-get >/dev/null; then
  echo "skipped: needs root, /proc/locks, perl and apt-get"
  exit 77
fi

work=$(mktemp -d)
holder=
cleanup() {
  [[ -n "$holder" ]] && kill "$holder" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# dpkg-query says one installed package is missing, so setup runs apt-get for real.
mkdir "$work/bin"
cat > "$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
for arg in "$@"; do [ "$arg" = pkg-config ] && exit 1; done
exec /usr/bin/dpkg-query "$@"
STUB
chmod +x "$work/bin/dpkg-query"

# Holds the package manager's locks as apt and dpkg take them (fcntl write locks) for $1 seconds. A
# machine whose own package manager keeps them for two minutes skips the test.
hold_package_locks() {
  perl -e '
    use Fcntl qw(F_SETLKW F_WRLCK SEEK_SET);
    my $seconds = shift @ARGV;
    my @held;
    $SIG{ALRM} = sub { exit 3 };
    alarm 120;
    for my $path (@ARGV) {
      open(my $fh, "+<", $path) or die "open $path: $!";
      my $lock = pack("s s x![q] q q i x![q]", F_WRLCK, SEEK_SET, 0, 0, 0);
      fcntl($fh, F_SETLKW, $lock) or die "lock $path: $!";
      push @held, $fh;
    }
    alarm 0;
    $| = 1;
    print "held\n";
    sleep $seconds;' "$1" /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock \
      /var/cache/apt/archives/lock > "$work/held" &
  holder=$!
  while ! grep -q held "$work/held" 2>/dev/null; do
    if ! kill -0 "$holder" 2>/dev/null; then
      wait "$holder"
      (($? == 3)) && { echo "skipped: the machine's own package manager stayed busy"; exit 77; }
      echo "FAIL: could not take the package manager's locks"
      exit 1
    fi
    sleep 0.1
  done
}

failed=0
expect() {
  local what=$1
  shift
  if ! "$@"; then
    echo "FAIL: $what"
    failed=1
  fi
}

run_setup() {
  PATH="$work/bin:$PATH" timeout 300 "$source_dir/scripts/setup" > "$work/out" 2>&1
}

# Held for a few seconds: setup says it waits, then installs.
hold_package_locks 4
KORVANE_SETUP_LOCK_WAIT=120 run_setup
status=$?
expect "setup ended with status $status while the locks were held for 4 s" test "$status" -eq 0
expect "setup did not say that it waits" grep -q "waiting for it" "$work/out"
expect "apt-get was not run to its end" grep -q "pkg-config" "$work/out"
wait "$holder"
holder=

# Held past the bound: setup gives up while the lock is still held, and says so.
hold_package_locks 120
KORVANE_SETUP_LOCK_WAIT=3 run_setup
status=$?
expect "setup did not fail when the locks stayed held" test "$status" -ne 0
expect "setup gave up without saying so" grep -q "still busy" "$work/out"
expect "setup waited for the holder rather than for its bound" kill -0 "$holder"

if ((failed)); then
  echo "--- what setup printed last:"
  cat "$work/out"
  echo "0 passed, 1 failed"
  exit 1
fi
echo "1 passed, 0 failed"
