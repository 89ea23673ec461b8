#!/usr/bin/env bash
# scripts/setup, with a package missing, while another program holds a lock of the package manager: it says
# so and waits, then installs; it gives up, saying why, once a lock is held past its bound; it runs apt-get
# again when another program took a lock between its look and apt-get's. The package manager is a stand-in
# (apt-get, dpkg-query and sudo first in PATH) and its locks are private files: neither the machine's package
# manager nor the network is touched, and any user may run it.
set -uo pipefail
source_dir=$1

if [[ ! -r /proc/locks ]] || ! command -v perl >/dev/null; then
  echo "skipped: needs /proc/locks and perl"
  exit 77
fi

work=$(mktemp -d)
holder=
setup_pid=
cleanup() {
  [[ -n "$setup_pid" ]] && kill "$setup_pid" 2>/dev/null
  [[ -n "$holder" ]] && kill "$holder" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

missing=pkg-config
mkdir "$work/bin" "$work/locks" "$work/tmp"
locks=("$work/locks/lock-frontend" "$work/locks/lock" "$work/locks/lists-lock" "$work/locks/archives-lock")
touch "${locks[@]}"
KORVANE_SETUP_PACKAGE_LOCKS=$(IFS=:; echo "${locks[*]}")
export KORVANE_SETUP_PACKAGE_LOCKS TMPDIR="$work/tmp" PATH="$work/bin:$PATH"
unset KORVANE_SETUP_LOCK_WAIT

# Every package is installed but one.
cat > "$work/bin/dpkg-query" <<STUB
#!/bin/sh
for arg in "\$@"; do [ "\$arg" = $missing ] && exit 1; done
printf 'install ok installed'
STUB
# apt-get notes each call's arguments as a line of apt-calls. While apt-failures has lines, a call prints the
# first as its error, takes it away and ends with status 100, as apt-get does.
cat > "$work/bin/apt-get" <<STUB
#!/usr/bin/env bash
echo "\$*" >> "$work/apt-calls"
if [[ -s "$work/apt-failures" ]]; then
  head -n 1 "$work/apt-failures" >&2
  sed -i 1d "$work/apt-failures"
  exit 100
fi
echo "apt-get \$*: done"
STUB
cat > "$work/bin/sudo" <<'STUB'
#!/bin/sh
exec "$@"
STUB
chmod +x "$work/bin/"*

# Another program holds lock $1 as apt and dpkg take theirs (an fcntl write lock) until it is killed; its pid
# is $holder. Should this test be killed, it lets go by itself after a while.
holder_bound_seconds=900
hold_lock() {
  rm -f "$work/held"
  perl -e '
    use Fcntl qw(F_SETLK F_WRLCK SEEK_SET);
    my ($path, $seconds) = @ARGV;
    open(my $fh, "+<", $path) or die "open $path: $!";
    my $lock = pack("s s x![q] q q i x![q]", F_WRLCK, SEEK_SET, 0, 0, 0);
    fcntl($fh, F_SETLK, $lock) or die "lock $path: $!";
    $| = 1;
    print "held\n";
    sleep $seconds;' "$1" "$holder_bound_seconds" > "$work/held" &
  holder=$!
  while ! grep -q held "$work/held" 2>/dev/null; do
    if ! kill -0 "$holder" 2>/dev/null; then
      echo "FAIL: could not lock $1"
      exit 1
    fi
    sleep 0.1
  done
}
let_go() {
  kill "$holder"
  wait "$holder"
  holder=
}

# Setup's input is a pipe that never ends, as the test holds both its ends: a read of it never returns.
mkfifo "$work/input"
exec {input}<> "$work/input"
# Generous: setup ends within seconds once the package manager is free, unless it reads its input.
setup_time_limit_seconds=120
# Starts setup in the background with the environment's NAME=VALUE... ($@), its output in $out.
start_setup() {
  out="$work/$((passed + failed)).out"
  : > "$work/apt-calls"
  env "$@" timeout "$setup_time_limit_seconds" "$source_dir/scripts/setup" < "$work/input" > "$out" 2>&1 &
  setup_pid=$!
}
finish_setup() {
  wait "$setup_pid"
  status=$?
  setup_pid=
}
# True once setup has printed $1; false when it ended without.
setup_has_said() {
  while ! grep -qF "$1" "$out"; do
    kill -0 "$setup_pid" 2>/dev/null || { grep -qF "$1" "$out"; return; }
    sleep 0.1
  done
}

# True when apt-get was called exactly so, one argument a call; a lock timeout above 0 is written N here.
apt_calls_were() {
  diff <(printf '%s\n' "$@") <(sed -E 's/(DPkg::Lock::Timeout=)[1-9][0-9]*/\1N/' "$work/apt-calls") >/dev/null
}
update="-o DPkg::Lock::Timeout=N update"
install="-o DPkg::Lock::Timeout=N install -y --no-install-recommends $missing"

passed=0
failed=0
begin() {
  case_name=$1
  case_failed=0
}
expect() {
  local what=$1
  shift
  if ! "$@"; then
    echo "FAIL ($case_name): $what"
    case_failed=1
  fi
}
end() {
  if ((case_failed)); then
    echo "--- what setup printed ($case_name):"
    cat "$out"
    echo "--- apt-get's calls:"
    cat "$work/apt-calls"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}

# The lock is let go only once setup has said that it waits.
begin "waits while another program holds a lock, then installs"
hold_lock "${locks[3]}"
start_setup
expect "setup did not say that it waits" setup_has_said "waiting for it"
expect "the message does not name the holder" grep -qF "process $holder (perl)" "$out"
expect "the message does not give the bound" grep -qF "at most 15 minutes" "$out"
expect "apt-get ran while the lock was held" test ! -s "$work/apt-calls"
let_go
finish_setup
expect "setup ended with status $status once the lock was let go" test "$status" -eq 0
expect "apt-get was not given a lock timeout, an update and then the install" apt_calls_were "$update" "$install"
end

# The lock is held until setup has ended.
begin "gives up once a lock is held past its bound"
hold_lock "${locks[0]}"
start_setup KORVANE_SETUP_LOCK_WAIT=3
finish_setup
expect "setup ended with status $status while the lock stayed held" test "$status" -eq 1
expect "setup gave up without saying so" grep -qF "still busy (process $holder (perl)) after 3 seconds of waiting" "$out"
expect "the holder let go before setup ended" kill -0 "$holder"
expect "apt-get ran while the lock was held" test ! -s "$work/apt-calls"
let_go
end

# With the package manager's locks $2, apt-get's first call fails with error $3: setup ends with status $4,
# having called apt-get so ($5...).
first_apt_get_fails() {
  begin "$1"
  echo "$3" > "$work/apt-failures"
  start_setup KORVANE_SETUP_PACKAGE_LOCKS="$2"
  finish_setup
  expect "setup ended with status $status" test "$status" -eq "$4"
  expect "apt-get was called otherwise" apt_calls_were "${@:5}"
  rm -f "$work/apt-failures"
  end
}
# A lock error names the lock: another program took it between setup's look and apt-get's.
lock_error="E: Could not get lock ${locks[2]}. It is held by process 4242 (apt-get)"
first_apt_get_fails "runs apt-get again after a lock error" "$KORVANE_SETUP_PACKAGE_LOCKS" "$lock_error" 0 \
  "$update" "$update" "$install"
first_apt_get_fails "ends at another error" "$KORVANE_SETUP_PACKAGE_LOCKS" \
  "E: Failed to fetch http://deb.example.org/dists/stable/InRelease  Could not resolve 'deb.example.org'" 100 "$update"
# Where no lock is named no error tells a lock's: apt-get's ends setup (a wait for input would end it never).
first_apt_get_fails "ends at any error where no lock is named" ":" "$lock_error" 100 "$update"

echo "$passed passed, $failed failed"
((failed == 0))
