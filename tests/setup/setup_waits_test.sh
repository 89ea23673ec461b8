#!/usr/bin/env bash
# scripts/setup against a stand-in package manager. It takes a package for installed where dpkg lists its copy
# for this machine's architecture (or for all) configured, whatever is wanted of it, asking dpkg once. With a
# package missing, while another program holds a lock of the package manager: it says so and waits, then
# installs, giving apt-get what is left of its bound; it gives up, saying why, once a lock is held past its
# bound; it runs apt-get again when another program took a lock between its look and apt-get's, and learns a
# lock file made meanwhile. It waits for each of apt's and dpkg's locks, and for an open file's lock, which
# names no process; against a lock table of the test's own it waits for the process that has the lock open,
# wherever that is listed, and not for a process with a file of the same inode on another disk, nor for a flock
# or a lease; it finds a lock listed under its mount's device where stat tells another, as on btrfs and on an
# overlay, also where it cannot open the lock file, and where it may not read a privileged holder's descriptors
# (root without CAP_SYS_PTRACE); where it cannot learn that device it leaves it to apt-get, and waits only where
# apt-get says its lock is held, naming no process, asking apt-get again a while later where such a line stays;
# it compares inodes of 2^63 and more whole; it reads the lock table three times a look, and learns what names a
# lock file once a run, so that a look runs few programs; its descriptors of the lock files are not left to
# apt-get. The package manager is a stand-in (apt-get, dpkg, dpkg-query and sudo first in PATH) and its locks are
# private files: neither the machine's package manager nor the network is touched, and any user may run it. Each
# case names itself as it begins, so that a run cut short tells which case it was in.
set -uo pipefail
source_dir=$1
# The cases run in four parts, each a test of its own for ctest, which runs them side by side: packages, waits,
# lock-table and other-users ($2); all of them where no part is given.
part=${2:-}
case $part in
  "" | packages | waits | lock-table | other-users) ;;
  *) echo "FAIL: there is no part $part"; exit 1 ;;
esac
in_part() { [[ -z "$part" || "$part" == "$1" ]]; }

if [[ ! -r /proc/locks ]] || ! command -v perl >/dev/null; then
  echo "skipped: needs /proc/locks and perl"
  exit 77
fi

work=$(mktemp -d)
holder=
setup_pid=
bystander=
torn_server=
cleanup() {
  [[ -n "$setup_pid" ]] && kill "$setup_pid" 2>/dev/null
  [[ -n "$torn_server" ]] && kill "$torn_server" 2>/dev/null
  [[ -n "$holder" ]] && kill "$holder" 2>/dev/null
  [[ -n "$bystander" ]] && kill "$bystander" 2>/dev/null
  chmod 755 "$work/sealed" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The programs the test stands in for or counts, as they are found before its own come first in PATH.
real_stat=$(command -v stat)
counted_programs=()
for program in awk mawk gawk stat readlink realpath dirname basename cat grep sed head tail cut tr sort find ls \
  id perl python3 env printf sleep; do
  command -v "$program" >/dev/null && counted_programs+=("$program=$(command -v "$program")")
done

missing=pkg-config
mkdir "$work/bin" "$work/counted" "$work/big-inode" "$work/locks" "$work/sealed" "$work/tmp"
locks=("$work/locks/lock-frontend" "$work/locks/lock" "$work/locks/lists-lock" "$work/locks/archives-lock")
touch "${locks[@]}" "$work/sealed/lock"
KORVANE_SETUP_PACKAGE_LOCKS=$(IFS=:; echo "${locks[*]}")
# The stand-ins find their files in KORVANE_TEST_WORK.
export KORVANE_SETUP_PACKAGE_LOCKS KORVANE_TEST_WORK="$work" TMPDIR="$work/tmp" PATH="$work/bin:$PATH"
unset KORVANE_SETUP_LOCK_WAIT KORVANE_SETUP_LOCK_TABLE KORVANE_SETUP_MOUNT_TABLE
default_bound_seconds=900

# Setup's input is a pipe that never ends, as the test holds both its ends: a read of it never returns. The
# test pauses on it too ($1 seconds, a tenth by default), which starts no program.
mkfifo "$work/input"
exec {input}<> "$work/input"
pause() { read -r -t "${1:-0.1}" -u "$input" _; }
# True when file $1 holds the text $2; starts no program either.
holds() {
  local text=
  IFS= read -r -d '' text < "$1"
  [[ "$text" == *"$2"* ]]
}

# The stand-ins start no program of their own, as each one started counts on a busy machine.
perl=$(command -v perl)
# dpkg --print-architecture: this machine's architecture is amd64 here.
cat > "$work/bin/dpkg" <<'STUB'
#!/bin/sh
[ "$1" = --print-architecture ] && echo amd64
STUB
# dpkg-query -W -f=FORMAT PACKAGE...: FORMAT with its ${Package}, ${Architecture} and ${Status}, for each line
# of dpkg-status that names the package ("<package> <architecture> <status>"; an architecture "-" tells a
# package dpkg knows nothing of, of which it prints nothing), else once, installed for amd64. Each call is a
# line of dpkg-query-calls.
{
  printf '#!%s\n' "$BASH"
  cat <<'STUB'
echo "$*" >> "$KORVANE_TEST_WORK/dpkg-query-calls"
mapfile -t rows < "$KORVANE_TEST_WORK/dpkg-status"
format='${Status}'
show() {
  local line=${format//'${Package}'/$1}
  line=${line//'${Architecture}'/$2}
  printf '%b' "${line//'${Status}'/$3}"
}
for arg in "$@"; do
  case $arg in
    -f=* | --showformat=*) format=${arg#*=} ;;
    -*) ;;
    *)
      listed=0
      for row in "${rows[@]}"; do
        read -r name architecture status <<< "$row"
        [[ "$name" == "$arg" ]] || continue
        listed=1
        [[ "$architecture" == - ]] || show "$arg" "$architecture" "$status"
      done
      ((listed)) || show "$arg" amd64 "install ok installed" ;;
  esac
done
STUB
} > "$work/bin/dpkg-query"
echo "$missing -" > "$work/dpkg-status"
# apt-get notes each call's arguments as a line of apt-calls. Where apt-moves names two files (a line each), it
# first moves the first to the second's place, as apt makes its lists lock. While apt-failures has lines, a
# call prints the first as its error, takes it away and ends with status 100. Else it ends so, as apt-get
# does, where another program holds one of the package manager's locks (one it may open), saying which. A
# descriptor it inherited that leads to a lock file or its folder is a line of inherited.
{
  printf '#!%s\n' "$perl"
  cat <<'STUB'
use strict;
use warnings;
use Fcntl qw(F_GETLK F_WRLCK F_UNLCK SEEK_SET);
use File::Basename qw(dirname);
my $work = $ENV{KORVANE_TEST_WORK};
my @locks = grep { $_ ne "" } split(/:/, $ENV{KORVANE_SETUP_PACKAGE_LOCKS} // "");
sub append {
  my ($file, $text) = @_;
  open(my $out, ">>", $file) or die "$file: $!";
  print $out $text;
}
# Before this opens anything.
my %place;
for my $path (@locks, map { dirname($_) } @locks) {
  my @file = stat $path;
  $place{"$file[0]:$file[1]"} = $path if @file;
}
opendir(my $fds, "/proc/self/fd") or die "/proc/self/fd: $!";
my @inherited;
for my $fd (grep { /^\d+$/ } readdir $fds) {
  my @file = stat "/proc/self/fd/$fd";
  my $path = @file ? $place{"$file[0]:$file[1]"} : undef;
  push @inherited, "descriptor $fd leads to $path\n" if defined $path;
}
closedir $fds;
append("$work/inherited", join("", @inherited)) if @inherited;
append("$work/apt-calls", "@ARGV\n");
if (open(my $moves, "<", "$work/apt-moves")) {
  chomp(my @move = <$moves>);
  if (@move == 2) {
    rename($move[0], $move[1]) or die "rename: $!";
    truncate("$work/apt-moves", 0);
  }
}
if (open(my $in, "<", "$work/apt-failures")) {
  my @failures = <$in>;
  if (@failures) {
    print STDERR shift @failures;
    open(my $out, ">", "$work/apt-failures") or die "apt-failures: $!";
    print $out @failures;
    exit 100;
  }
}
for my $lock (@locks) {
  open(my $fh, "<", $lock) or next;
  my $query = pack("s s x![q] q q i x![q]", F_WRLCK, SEEK_SET, 0, 0, 0);
  fcntl($fh, F_GETLK, $query) or next;
  my ($type, $pid) = (unpack("s s x![q] q q i x![q]", $query))[0, 4];
  next if $type == F_UNLCK;
  print STDERR $pid > 0 ? "E: Could not get lock $lock. It is held by process $pid\n"
    : "E: Could not get lock $lock - open (11: Resource temporarily unavailable)\n";
  exit 100;
}
print "apt-get @ARGV: done\n";
STUB
} > "$work/bin/apt-get"
cat > "$work/bin/sudo" <<'STUB'
#!/bin/sh
exec "$@"
STUB
: > "$work/inherited"
: > "$work/dpkg-query-calls"
: > "$work/apt-calls"
# Each program setup may run from the counted folder notes its name as a line of the file that
# KORVANE_TEST_PROGRAMS names, then runs.
for program in "${counted_programs[@]}"; do
  printf '#!/bin/sh\necho %q >> "$KORVANE_TEST_PROGRAMS"\nexec %q "$@"\n' "${program%%=*}" "${program#*=}" \
    > "$work/counted/${program%%=*}"
done
chmod +x "$work/bin/"* "$work/counted/"*

# Another program holds lock $1 as apt and dpkg take theirs (an fcntl write lock) until it is killed; its pid
# is $holder. With $2 "ofd" the lock is its open file's (F_OFD_SETLK), which the lock table lists under no
# process; with "open" it has the file open and locks nothing, for a lock table of the test's own to list.
# Should this test be killed, it lets go by itself after a while.
holder_bound_seconds=900
hold_lock() {
  rm -f "$work/held"
  perl -e '
    use Fcntl qw(F_SETLK F_WRLCK SEEK_SET);
    my ($path, $kind, $seconds) = @ARGV;
    open(my $fh, "+<", $path) or die "open $path: $!";
    my $lock = pack("s s x![q] q q i x![q]", F_WRLCK, SEEK_SET, 0, 0, 0);
    # F_OFD_SETLK, which Fcntl does not name.
    $kind eq "open" or fcntl($fh, $kind eq "ofd" ? 37 : F_SETLK, $lock) or die "lock $path: $!";
    $| = 1;
    print "held\n";
    sleep $seconds;' "$1" "${2:-posix}" "$holder_bound_seconds" > "$work/held" &
  holder=$!
  until [[ -e "$work/held" ]] && holds "$work/held" held; do
    if ! kill -0 "$holder" 2>/dev/null; then
      echo "FAIL: could not lock $1"
      exit 1
    fi
    pause
  done
}
let_go() {
  kill "$holder"
  wait "$holder"
  holder=
}

# Generous: setup ends within seconds once the package manager is free, unless it reads its input.
setup_time_limit_seconds=120
# setup runs as the test's user, or as the command that $setup_as holds runs it.
setup_as=()
# A case's own output file, $out, and no call of apt-get or dpkg-query yet.
new_output() {
  out="$work/$((passed + failed)).out"
  : > "$out"
  : > "$work/apt-calls"
  : > "$work/dpkg-query-calls"
}
# Starts setup in the background with the environment's NAME=VALUE... ($@), its output in $out.
start_setup() {
  new_output
  (
    for variable in "$@"; do export "$variable"; done
    exec "${setup_as[@]}" timeout "$setup_time_limit_seconds" "$source_dir/scripts/setup"
  ) <&"$input" > "$out" 2>&1 &
  setup_pid=$!
}
finish_setup() {
  wait "$setup_pid"
  status=$?
  setup_pid=
}
# Ends setup where it has not ended by itself; $status is its status.
stop_setup() {
  kill "$setup_pid" 2>/dev/null
  wait "$setup_pid" 2>/dev/null
  status=$?
  setup_pid=
}
# True once setup has printed $1; false when it ended without.
setup_has_said() {
  until holds "$out" "$1"; do
    kill -0 "$setup_pid" 2>/dev/null || { holds "$out" "$1"; return; }
    pause
  done
  true
}

# True when apt-get was called exactly so, one argument a call; a lock timeout above 0 is written N here.
apt_calls_were() {
  local calls=() i
  mapfile -t calls < "$work/apt-calls"
  ((${#calls[@]} == $#)) || return 1
  for i in "${!calls[@]}"; do
    [[ "${calls[i]}" =~ ^(.*DPkg::Lock::Timeout=)[1-9][0-9]*(.*)$ ]] &&
      calls[i]="${BASH_REMATCH[1]}N${BASH_REMATCH[2]}"
    [[ "${calls[i]}" == "${*:i+1:1}" ]] || return 1
  done
}
no_apt_calls() { test ! -s "$work/apt-calls"; }
not() { ! "$@"; }
# True when every call of apt-get was given a lock timeout below $1 seconds.
lock_timeouts_are_below() {
  local call
  while read -r call; do
    [[ ! "$call" =~ DPkg::Lock::Timeout=([0-9]+) ]] || ((BASH_REMATCH[1] < $1)) || return 1
  done < "$work/apt-calls"
}
# True when dpkg-query was asked once.
dpkg_query_asked_once() {
  local calls=()
  mapfile -t calls < "$work/dpkg-query-calls"
  ((${#calls[@]} == 1))
}
update="-o DPkg::Lock::Timeout=N update"
install="-o DPkg::Lock::Timeout=N install -y --no-install-recommends $missing"
# Setup ended with status 0 once it had called apt-get for an update and then the install.
expect_installed() {
  expect "setup ended with status $status" test "$status" -eq 0
  expect "apt-get was not called for an update and then the install" apt_calls_were "$update" "$install"
}

passed=0
failed=0
begin() {
  case_name=$1
  case_failed=0
  echo "[${SECONDS}s] $case_name"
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
  expect "apt-get inherited setup's descriptors of the lock files" test ! -s "$work/inherited"
  if ((case_failed)); then
    echo "--- what setup printed ($case_name):"
    cat "$out"
    echo "--- apt-get's calls:"
    cat "$work/apt-calls"
    echo "--- descriptors apt-get inherited:"
    cat "$work/inherited"
    : > "$work/inherited"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}

# A lock error names the lock: another program took it between setup's look and apt-get's.
lock_error="E: Could not get lock ${locks[2]}. It is held by process 4242 (apt-get)"

# Setup waits while another program holds a lock of hold_lock's kind $2, naming the holder as $3 does (PID
# standing for its pid), then installs. The lock is let go once setup has said that it waits, and a second
# later, as setup counts whole seconds of what is left of its bound. Both lock table and mount table are the
# system's.
waits_then_installs() {
  begin "$1"
  hold_lock "${locks[3]}" "$2"
  start_setup
  expect "setup did not say that it waits" setup_has_said "waiting for it"
  local named=${3//PID/$holder}
  expect "the message does not name the holder as $named" holds "$out" "($named holds its lock"
  expect "the message does not give the bound" holds "$out" "at most 15 minutes"
  expect "apt-get ran while the lock was held" no_apt_calls
  pause 1.1
  let_go
  finish_setup
  expect_installed
  expect "apt-get was given the whole bound after a wait, not what is left of it" \
    lock_timeouts_are_below "$default_bound_seconds"
  end
}

# A lock table of the test's own lists the process that holds a lock by its pid and the file by
# "<major>:<minor>:<inode>", its device's numbers in hex. The lock files' mount is the system's, and its device
# may be another than the one stat tells (btrfs); another disk, neither, may have a file of the same inode.
read -r major minor < <(stat -c '%Hd %Ld' "${locks[1]}")
exec {probe}<"${locks[1]}"
mount_id=$(awk '$1 == "mnt_id:" { print $2 }' "/proc/$BASHPID/fdinfo/$probe")
exec {probe}<&-
mount_major=$major
mount_minor=$minor
if [[ -n "$mount_id" ]]; then
  IFS=: read -r mount_major mount_minor < <(awk -v id="$mount_id" '$1 == id { print $3 }' /proc/self/mountinfo)
fi
other_major=$(((major > mount_major ? major : mount_major) + 1))
# The key that names file $3 (or the inode $3) on the device of major $1 and minor $2.
key() {
  local inode=$3
  [[ "$inode" =~ ^[0-9]+$ ]] || inode=$("$real_stat" -c %i "$3")
  printf '%02x:%02x:%s' "$1" "$2" "$inode"
}
lock_key=$(key "$major" "$minor" "${locks[1]}")
other_disk_key=$(key "$other_major" "$minor" "${locks[1]}")
lock_table="$work/lock-table"
touch "$lock_table"
chmod 644 "$lock_table"
# A process of the test's user that has no lock file open.
sleep "$holder_bound_seconds" > /dev/null 2>&1 &
bystander=$!
# Where there is no mount table, setup cannot learn which device the lock table lists a lock file under, and
# stat's may not be it.
no_mount_table=KORVANE_SETUP_MOUNT_TABLE="$work/no-mount-table"

# The environment setup_reads_lock_table gives setup besides its lock table, as NAME=VALUE...
setup_env=()
# setup against the lock table whose lines are "[<kind> <mode> <access>] <pid> <file>" ($3...), a POSIX write
# lock where no kind is given: its message names the holder with $2, or it waits for none where $2 is empty.
# Once it has said that it waits, the lock table is emptied, as the holder lets go; either way it then installs.
setup_reads_lock_table() {
  local waited_for=$2 line words number=0
  begin "$1"
  : > "$lock_table"
  for line in "${@:3}"; do
    read -r -a words <<< "$line"
    ((${#words[@]} > 2)) || line="POSIX  ADVISORY  WRITE $line"
    printf '%d: %s 0 EOF\n' $((++number)) "$line" >> "$lock_table"
  done
  start_setup KORVANE_SETUP_LOCK_TABLE="$lock_table" "${setup_env[@]}"
  if [[ -n "$waited_for" ]]; then
    expect "setup did not say that it waits" setup_has_said "waiting for it"
    expect "the message does not name the holder with \"$waited_for\"" holds "$out" "$waited_for"
    expect "apt-get ran while the lock was listed" no_apt_calls
    : > "$lock_table"
  elif setup_has_said "waiting for it"; then
    expect "setup waited for a lock it has not matched to one of its lock files" false
    stop_setup
  fi
  [[ -z "$setup_pid" ]] || finish_setup
  expect_installed
  expect "setup printed a warning" not holds "$out" "warning"
  end
}
# A stand-in stat that tells one lock file's inode as one of 2^63 or more.
big_inode=9223372036854775809
lock_inode=$("$real_stat" -c %i "${locks[3]}")
{
  echo '#!/usr/bin/env bash'
  printf '# stat, but the inode %s is told as %s.\n' "$lock_inode" "$big_inode"
  printf 'real_stat=%q lock_inode=%q big_inode=%q\n' "$real_stat" "$lock_inode" "$big_inode"
  cat <<'STUB'
set -o pipefail
args=()
for arg in "$@"; do args+=("${arg//%i/%i@}"); done
"$real_stat" "${args[@]}" | sed -e "s/\\b$lock_inode@/$big_inode/g" -e 's/@//g'
STUB
} > "$work/big-inode/stat"
chmod +x "$work/big-inode/stat"

# Serves a lock table at torn_table that lists torn-line's line at every third reading alone.
torn_table="$work/torn-table"
serve_torn_lock_table() {
  local reading=0 out line
  while :; do
    exec {out}>"$torn_table"
    line=$(< "$work/torn-line")
    ((reading++ % 3 != 2)) || [[ -z "$line" ]] || printf '1: POSIX  ADVISORY  WRITE %s 0 EOF\n' "$line" >&"$out"
    mkfifo "$torn_table.next" && mv -f "$torn_table.next" "$torn_table"
    exec {out}>&-
  done
}
# A mount table of the test's own, mount-table, lists the lock files' mount under the device of major
# fake_major; mount_key names a file on that device.
fake_major=$((other_major + 1))
mount_key() { key "$fake_major" "$minor" "$1"; }
# setup_reads_lock_table ($@) with the test's mount table.
setup_reads_lock_table_on_mount() {
  setup_env=(KORVANE_SETUP_MOUNT_TABLE="$work/mount-table")
  setup_reads_lock_table "$@"
  setup_env=()
}
if [[ -n "$mount_id" ]]; then
  awk -v id="$mount_id" -v device="$fake_major:$minor" '$1 == id { $3 = device } 1' /proc/self/mountinfo \
    > "$work/mount-table"
  chmod 644 "$work/mount-table"
fi

if in_part packages; then
  # dpkg lists the missing package so ($3...: "<architecture> <status>" a line, amd64 being this machine's): setup
  # takes it for $1 ("installed" or "missing"), asking dpkg-query once. A package taken for installed is not
  # installed again, so that a user who may not use sudo gets past setup (a missing one is, as every other case
  # shows).
  dpkg_lists() {
    local row expected=1
    [[ "$1" != installed ]] || expected=0
    begin "takes $missing for $1 where dpkg lists $2"
    for row in "${@:3}"; do echo "$missing $row"; done > "$work/dpkg-status"
    new_output
    timeout "$setup_time_limit_seconds" "$source_dir/scripts/setup" --check <&"$input" > "$out" 2>&1
    status=$?
    expect "setup --check ended with status $status" test "$status" -eq "$expected"
    expect "setup --check did not ask dpkg-query once" dpkg_query_asked_once
    if [[ "$1" == installed ]]; then
      start_setup
      finish_setup
      expect "setup ended with status $status" test "$status" -eq 0
      expect "setup ran apt-get" no_apt_calls
    fi
    echo "$missing -" > "$work/dpkg-status"
    end
  }
  dpkg_lists installed "it held" "amd64 hold ok installed"
  dpkg_lists installed "it marked for removal" "amd64 deinstall ok installed"
  dpkg_lists installed "it marked for purging" "amd64 purge ok installed"
  dpkg_lists installed "its triggers pending" "amd64 install ok triggers-pending"
  dpkg_lists installed "it held, awaiting another package's triggers" "amd64 hold ok triggers-awaited"
  dpkg_lists installed "it for every architecture" "all install ok installed"
  dpkg_lists installed "it installed, then another architecture's copy half-installed" \
    "amd64 install ok installed" "i386 install reinstreq half-installed"
  dpkg_lists installed "another architecture's configuration files, then it installed" \
    "i386 deinstall ok config-files" "amd64 hold ok installed"
  dpkg_lists missing "it half-installed beside another architecture's copy installed" \
    "i386 install ok installed" "amd64 install reinstreq half-installed"
  dpkg_lists missing "another architecture's copy alone" "i386 hold ok installed"
  dpkg_lists missing "it unpacked" "amd64 install ok unpacked"
  dpkg_lists missing "it half-configured" "amd64 install ok half-configured"
  dpkg_lists missing "its configuration files alone" "amd64 deinstall ok config-files"
  dpkg_lists missing "it installed but to be reinstalled" "amd64 install reinstreq installed"
  dpkg_lists missing "it selected, not installed" "amd64 install ok not-installed"
fi

if in_part waits; then
  waits_then_installs "waits while another program holds a lock, then installs" posix "process PID (perl)"
  waits_then_installs "waits for an open file's lock, which names no process" ofd \
    "a program the system does not name"

  # The lock is held until setup has ended.
  begin "gives up once a lock is held past its bound"
  hold_lock "${locks[0]}"
  start_setup KORVANE_SETUP_LOCK_WAIT=2
  finish_setup
  expect "setup ended with status $status while the lock stayed held" test "$status" -eq 1
  expect "setup gave up without saying so" holds "$out" "still busy (process $holder (perl)) after 2 seconds of waiting"
  expect "the holder let go before setup ended" kill -0 "$holder"
  expect "apt-get ran while the lock was held" no_apt_calls
  end

  # What names a lock file in the lock table does not change while setup waits: it is learnt once a run, and a
  # look then runs at most three programs (it reads the lock table, and a holder's own descriptors where this
  # user may), where learning it again would take at least one a lock file. The programs setup runs are counted,
  # a line each in programs; each look is followed by a sleep, and the one counted begins after the first sleep.
  begin "learns what names each lock once a run: a look runs few programs"
  : > "$work/programs"
  start_setup PATH="$work/counted:$PATH" KORVANE_TEST_PROGRAMS="$work/programs"
  has_slept_twice() {
    local programs=
    IFS= read -r -d '' programs < "$work/programs"
    [[ "$programs" == *sleep*sleep* ]]
  }
  until has_slept_twice; do
    kill -0 "$setup_pid" 2>/dev/null || break
    pause
  done
  stop_setup
  # The number of programs each look between two sleeps ran, a line each.
  programs_a_look() {
    awk '$1 == "sleep" { if (looks++) print programs; programs = 0; next } { programs++ }' "$work/programs"
  }
  looks_run_at_most() {
    local programs
    while read -r programs; do ((programs <= $1)) || return 1; done < <(programs_a_look)
  }
  expect "setup did not look between two sleeps" test -n "$(programs_a_look)"
  expect "a look ran more than three programs: $(programs_a_look | tr '\n' ' ')" looks_run_at_most 3
  expect "apt-get ran while the lock was held" no_apt_calls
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
  first_apt_get_fails "runs apt-get again after a lock error" "$KORVANE_SETUP_PACKAGE_LOCKS" "$lock_error" 0 \
    "$update" "$update" "$install"
  first_apt_get_fails "ends at another error" "$KORVANE_SETUP_PACKAGE_LOCKS" \
    "E: Failed to fetch http://deb.example.org/dists/stable/InRelease  Could not resolve 'deb.example.org'" 100 "$update"
  # Where no lock is named no error tells a lock's: apt-get's ends setup (a wait for input would end it never).
  first_apt_get_fails "ends at any error where no lock is named" ":" "$lock_error" 100 "$update"

  # apt makes its lists lock when it first needs it: a lock file missing at setup's first look is learnt once it
  # is there. Here apt-get's first call puts a held lock file in the lists lock's place and finds it held.
  begin "learns a lock file made after its first look, and waits for its holder, then installs"
  rm -f "${locks[2]}"
  touch "$work/later-lock"
  hold_lock "$work/later-lock"
  printf '%s\n' "$work/later-lock" "${locks[2]}" > "$work/apt-moves"
  start_setup
  expect "setup did not say that it waits" setup_has_said "waiting for it"
  expect "the message does not name the holder" holds "$out" "(process $holder (perl) holds its lock"
  expect "apt-get ran again while the lock was held" apt_calls_were "$update"
  let_go
  finish_setup
  expect "setup ended with status $status" test "$status" -eq 0
  expect "apt-get was not called for an update, another once the lock was let go, and then the install" \
    apt_calls_were "$update" "$update" "$install"
  end

  # The list setup waits for when none is given: apt-get takes each of these, apt's lists lock too (an automatic
  # `apt-get update` holds that one alone).
  begin "waits for each of apt's and dpkg's locks by default"
  new_output
  env -u KORVANE_SETUP_PACKAGE_LOCKS timeout "$setup_time_limit_seconds" "$source_dir/scripts/setup" --package-locks \
    <&"$input" > "$out" 2>&1
  for lock in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock; do
    expect "setup does not wait for $lock" grep -qxF "$lock" "$out"
  done
  end
fi

if in_part lock-table; then
  # The test's holder has the lock file open; the lock table says what it holds.
  hold_lock "${locks[1]}" open
  # Against the system's mount table, which tells the device the lock files' lines have.
  setup_reads_lock_table "does not wait for a lock of the lock's inode on another disk, by the system's mount table" "" \
    "$bystander $other_disk_key" "OFDLCK ADVISORY  WRITE -1 $other_disk_key"
  setup_reads_lock_table "waits for the holder listed after a process with the lock's inode on another disk" \
    "process $holder (" "$bystander $other_disk_key" "$holder $lock_key"
  # apt and dpkg take fcntl locks, which neither a flock nor a lease on the same file stops.
  setup_reads_lock_table "does not wait for a flock or a lease on a lock" "" \
    "FLOCK  ADVISORY  WRITE $holder $lock_key" "LEASE  ACTIVE    READ $holder $lock_key"
  # A lock of the file's inode on another disk is not one of its locks, which apt-get's answer tells.
  setup_env=("$no_mount_table")
  setup_reads_lock_table "does not wait for a lock of the lock's inode on another disk where it cannot read the mount table" \
    "" "$bystander $other_disk_key" "OFDLCK ADVISORY  WRITE -1 $other_disk_key"
  setup_env=()
  let_go

  # Where setup cannot learn a lock file's device, a held line of its inode may be another disk's, and apt-get
  # decides: a held lock that the test's lock table lists under another device, with no mount table, stops
  # apt-get, and setup then waits, naming no program, and installs once the lock is let go.
  begin "where it cannot tell a listed lock from another disk's, waits once apt-get says it is held, then installs"
  hold_lock "${locks[2]}" ofd
  printf '1: OFDLCK ADVISORY  WRITE -1 %s 0 EOF\n' "$(key "$other_major" "$minor" "${locks[2]}")" > "$lock_table"
  start_setup KORVANE_SETUP_LOCK_TABLE="$lock_table" "$no_mount_table"
  expect "setup did not say that it waits" setup_has_said "waiting for it"
  expect "setup did not leave it to apt-get" holds "$out" "Could not get lock ${locks[2]}"
  expect "setup named a program" not holds "$out" "program the system does not name"
  expect "apt-get ran again while the lock was held" apt_calls_were "$update"
  let_go
  : > "$lock_table"
  finish_setup
  expect "setup ended with status $status" test "$status" -eq 0
  expect "apt-get was not called for an update, another once the lock was let go, and then the install" \
    apt_calls_were "$update" "$update" "$install"
  end

  # A line it cannot tell may be another disk's lock that stays: apt-get is asked again a tenth of the bound
  # later (here 2 seconds of 20), and decides. Its first call found a lock held that was let go at once.
  begin "where it cannot tell a listed lock from another disk's, asks apt-get again while that stays listed"
  printf '1: OFDLCK ADVISORY  WRITE -1 %s 0 EOF\n' "$(key "$other_major" "$minor" "${locks[2]}")" > "$lock_table"
  echo "$lock_error" > "$work/apt-failures"
  start_setup KORVANE_SETUP_LOCK_TABLE="$lock_table" "$no_mount_table" KORVANE_SETUP_LOCK_WAIT=20
  finish_setup
  expect "setup did not say that it waits" holds "$out" "waiting for it"
  expect "setup ended with status $status" test "$status" -eq 0
  expect "apt-get was not called for an update, another a while later, and then the install" \
    apt_calls_were "$update" "$update" "$install"
  rm -f "$work/apt-failures"
  end

  # Inodes of 2^63 and more (an overlay's xino, some network file systems) are compared whole: a stand-in stat
  # tells one lock file's inode as such a number, and the lock table lists it so, or as another such number the
  # same to a double or to a clamp at 2^63 - 1. (Both tables are the system's otherwise.)
  setup_env=(PATH="$work/big-inode:$PATH")
  setup_reads_lock_table "waits for a lock of an inode of 2^63 or more" "a program the system does not name holds" \
    "OFDLCK ADVISORY  WRITE -1 $(key "$mount_major" "$mount_minor" "$big_inode")"
  setup_reads_lock_table "does not wait for a lock of another inode of 2^63 or more that a double or a clamp tells alike" "" \
    "OFDLCK ADVISORY  WRITE -1 $(key "$mount_major" "$mount_minor" 9223372036854775808)" \
    "OFDLCK ADVISORY  WRITE -1 $(key "$mount_major" "$mount_minor" 9223372036854775807)" \
    "OFDLCK ADVISORY  WRITE -1 $(key "$mount_major" "$mount_minor" 18446744073709551615)"
  setup_env=()

  # The system serves its lock table a page a reading, so a reading may pass over a line while other programs'
  # locks come and go. This one, a pipe, lists its one line (torn-line's, while it has one) at the third reading
  # of every three, the first two passing over it: a look that reads it fewer than three times finds no lock
  # held. Each reading gets a pipe of its own, so that none runs on into the next.
  begin "waits for a held lock that two readings of the lock table in three pass over"
  hold_lock "${locks[1]}" open
  echo "$holder $lock_key" > "$work/torn-line"
  mkfifo "$torn_table"
  serve_torn_lock_table &
  torn_server=$!
  start_setup KORVANE_SETUP_LOCK_TABLE="$torn_table"
  expect "setup did not say that it waits" setup_has_said "waiting for it"
  expect "apt-get ran while the lock was held" no_apt_calls
  : > "$work/torn-line"
  finish_setup
  kill "$torn_server"
  wait "$torn_server" 2>/dev/null
  torn_server=
  let_go
  expect_installed
  end

  # The lock table lists a file under its mount's device, which on btrfs is not the one stat tells (the volume's
  # against the subvolume's), nor on an overlay of two file systems (its own against a layer's): a mount table of
  # the test's own lists the lock files' mount under another device than stat's, and the lock table names the
  # files by that one.
  if [[ -n "$mount_id" ]]; then
    setup_reads_lock_table_on_mount \
      "waits for an open file's lock, which names no process, on the device of its mount" \
      "a program the system does not name holds" "OFDLCK ADVISORY  WRITE -1 $(mount_key "${locks[3]}")"
  else
    echo "skipped (a lock on its mount's device): the system tells no descriptor's mount"
  fi
fi

if in_part other-users; then
  # dpkg's lock files are root's alone, and setup run by a user cannot open them: as root, setup runs as nobody
  # for the cases that need that; else as the test's user, a file made unreadable.
  as_user=()
  if ((EUID == 0)); then
    if command -v setpriv >/dev/null && nobody_group=$(id -g nobody 2>/dev/null); then
      as_user=(setpriv --reuid=nobody --regid="$nobody_group" --clear-groups)
      chmod 755 "$work" "$work/bin" "$work/bin/"* "$work/locks"
      chmod 1777 "$work/tmp"
      chmod 666 "$work/apt-calls" "$work/dpkg-query-calls" "$work/inherited"
      if ! "${as_user[@]}" test -r "$source_dir/scripts/setup" -a -x "$source_dir/scripts/setup"; then
        as_user=()
        user_unknown="user nobody cannot run $source_dir/scripts/setup"
      fi
    else
      user_unknown="run as root, it needs setpriv and user nobody"
    fi
    user_found=${#as_user[@]}
  else
    user_found=1
  fi

  # Another user's process hides its descriptors, so its device alone tells its lock: as root, setup runs as
  # nobody and the test's own process is another user's; else the first process whose descriptors this user
  # cannot read is.
  foreign=
  if ((EUID == 0)); then
    if ((user_found)); then
      if "${as_user[@]}" test ! -r "/proc/$bystander/fd"; then
        foreign=$bystander
      else
        foreign_unknown="user nobody can read root's descriptors"
      fi
    else
      foreign_unknown=$user_unknown
    fi
  else
    for process in /proc/[0-9]*; do
      [[ -r "$process/fd" ]] || { foreign=${process#/proc/}; break; }
    done
    foreign_unknown="every process's descriptors can be read by this user"
  fi
  if [[ -n "$foreign" ]]; then
    setup_as=("${as_user[@]}")
    setup_reads_lock_table "does not wait for another user's process with the lock's inode on another disk" "" \
      "$foreign $other_disk_key"
    setup_reads_lock_table "waits for another user's process with the lock on its disk" "process $foreign (" \
      "$foreign $lock_key"
    # Nor does it name a process it has not matched to one of its lock files.
    setup_env=("$no_mount_table")
    setup_reads_lock_table \
      "does not wait for another user's process with the lock's inode on another disk where it cannot read the mount table" \
      "" "$foreign $other_disk_key"
    setup_env=()
    if [[ -n "$mount_id" ]]; then
      chmod 000 "${locks[2]}"
      setup_reads_lock_table_on_mount \
        "waits for another user's process with a lock it cannot open on the device of its mount" \
        "process $foreign (" "$foreign $(mount_key "${locks[2]}")"
      chmod 644 "${locks[2]}"
    fi
    setup_as=()
  else
    echo "skipped (another user's process with the lock's inode): $foreign_unknown"
  fi

  # Root without CAP_SYS_PTRACE (a restricted service) may list a privileged process's descriptors but not see
  # where they lead: it tells that process's lock by the device, as another user's.
  no_ptrace=(setpriv --inh-caps=-sys_ptrace --bounding-set=-sys_ptrace)
  no_ptrace_unknown=
  if ((EUID != 0)); then
    no_ptrace_unknown="not run as root"
  elif ! command -v setpriv >/dev/null || ! "${no_ptrace[@]}" true 2>/dev/null; then
    no_ptrace_unknown="setpriv cannot drop CAP_SYS_PTRACE here"
  elif "${no_ptrace[@]}" "$real_stat" -L "/proc/$bystander/fd/1" >/dev/null 2>&1; then
    no_ptrace_unknown="root without CAP_SYS_PTRACE still sees where a privileged process's descriptors lead here"
  fi
  if [[ -z "$no_ptrace_unknown" ]]; then
    setup_as=("${no_ptrace[@]}")
    waits_then_installs "as root without CAP_SYS_PTRACE, waits for a privileged process's lock, then installs" posix \
      "process PID (perl)"
    setup_env=("$no_mount_table")
    setup_reads_lock_table \
      "as root without CAP_SYS_PTRACE, does not wait for a privileged process with the lock's inode on another disk where it cannot read the mount table" \
      "" "$bystander $other_disk_key"
    setup_env=()
    setup_as=()
  else
    echo "skipped (root without CAP_SYS_PTRACE): $no_ptrace_unknown"
  fi

  # A lock file setup cannot open is told by its folder, which shares its mount unless something is mounted on
  # the file itself; where it can open neither, or something is, it cannot tell a line of the file's inode from
  # another disk's, and leaves it to apt-get (which, here, finds no lock held).
  if ((user_found)) && [[ -n "$mount_id" ]]; then
    setup_as=("${as_user[@]}")
    begin "waits for a lock on a file it cannot open, as the system lists it"
    hold_lock "${locks[2]}" ofd
    chmod 000 "${locks[2]}"
    start_setup
    expect "setup did not say that it waits" setup_has_said "waiting for it"
    expect "the message does not name the holder as a program the system does not name" \
      holds "$out" "a program the system does not name holds"
    expect "apt-get ran while the lock was held" no_apt_calls
    let_go
    finish_setup
    expect_installed
    end

    setup_reads_lock_table "does not wait for a lock of the inode of a file it cannot open on another disk" "" \
      "OFDLCK ADVISORY  WRITE -1 $(key "$other_major" "$minor" "${locks[2]}")"
    chmod 644 "${locks[2]}"

    # Something mounted on the lock file, whose path the mount table writes with its space, tab, newline and
    # backslash escaped (\ooo): a mount table of the test's own says so, the lock files' mount under another
    # device than stat's. A lock listed under that device is not known to be the file's.
    odd_folder="$work/a b\\c d"
    odd_lock="$odd_folder/lists lock"
    mkdir "$odd_folder"
    touch "$odd_lock"
    chmod 755 "$odd_folder"
    chmod 000 "$odd_lock"
    mount_point=$(readlink -f -- "$odd_lock")
    mount_point=${mount_point//\\/\\134}
    mount_point=${mount_point//$'\t'/\\011}
    mount_point=${mount_point//$'\n'/\\012}
    setup_env=(KORVANE_SETUP_MOUNT_TABLE="$work/mount-table" KORVANE_SETUP_PACKAGE_LOCKS="$odd_lock")
    setup_reads_lock_table "waits for a lock on a file it cannot open, in a folder whose path the mount table escapes" \
      "a program the system does not name holds" "OFDLCK ADVISORY  WRITE -1 $(mount_key "$odd_lock")"
    { cat "$work/mount-table"; echo "999999 $mount_id 0:4095 / ${mount_point// /\\040} rw - tmpfs none rw"; } \
      > "$work/mounted-table"
    setup_env=(KORVANE_SETUP_MOUNT_TABLE="$work/mounted-table" KORVANE_SETUP_PACKAGE_LOCKS="$odd_lock")
    setup_reads_lock_table "does not wait for a lock of its folder's device on a file it cannot open, where something is mounted on the file" \
      "" "OFDLCK ADVISORY  WRITE -1 $(mount_key "$odd_lock")"

    # A folder this user may search but not read.
    sealed_key=$(key "$other_major" "$minor" "$work/sealed/lock")
    chmod 000 "$work/sealed/lock"
    chmod 111 "$work/sealed"
    setup_env=(KORVANE_SETUP_PACKAGE_LOCKS="$work/sealed/lock")
    setup_reads_lock_table "does not wait for a lock of the inode of a file on another disk where it can open neither the file nor its folder" \
      "" "OFDLCK ADVISORY  WRITE -1 $sealed_key"
    setup_env=()
    chmod 755 "$work/sealed"
    setup_as=()
  else
    ((user_found == 0)) || user_unknown="the system tells no descriptor's mount"
    echo "skipped (a lock on a file it cannot open): $user_unknown"
  fi
fi

echo "$passed passed, $failed failed, in ${SECONDS}s"
if ((passed + failed == 0)); then
  echo "skipped: no case of this part can run here (each says why above)"
  exit 77
fi
((failed == 0))
