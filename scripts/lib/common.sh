# Shared by scripts/run and scripts/test: packages, build folders, the Firestore emulator.
# Source it; it defines functions only.

TALLIMO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Debian packages the client, its tools and its tests need.
TALLIMO_PACKAGES=(
  g++ cmake ninja-build pkg-config curl
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-image-formats-plugins
  qcoro-qt6-dev qt6-charts-dev qt6-connectivity-dev qt6-multimedia-dev qt6-svg-dev
  libqrencode-dev libgl-dev
  fonts-material-design-icons-iconfont fonts-dejavu-core
  zbar-tools poppler-utils xvfb xauth openssl
  libsqlite3-dev
  libgrpc++-dev libprotobuf-dev protobuf-compiler protobuf-compiler-grpc
  clang clang-tidy clang-format
  desktop-file-utils
)

say() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs whichever of the given packages are missing: `apt-get update` once, then one
# `apt-get install -y`. Does nothing (and asks nothing) when all are there.
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "Installing ${missing[*]}"
  # Waits for another install (a second till's build, a desktop updater) instead of failing.
  as_root apt-get -o DPkg::Lock::Timeout=600 update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
    "${missing[@]}"
}

# Configures and builds into $1 with the remaining arguments as CMake options. It configures
# every time (a few seconds) so that an option added here also reaches existing build folders.
build_into() {
  local dir=$1; shift
  cmake -S "$TALLIMO_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -- -j "$(nproc)"
}

emulator_script() {
  local script
  script=$(dpkg -L google-cloud-cli-firestore-emulator 2>/dev/null | grep '/cloud_firestore_emulator$' | head -n 1)
  if [ -z "$script" ]; then
    ensure_packages google-cloud-cli-firestore-emulator
    script=$(dpkg -L google-cloud-cli-firestore-emulator | grep '/cloud_firestore_emulator$' | head -n 1)
  fi
  [ -n "$script" ] || die "the Cloud Firestore emulator is not installed"
  echo "$script"
}

port_is_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

free_port() {
  local port
  for _ in $(seq 1 200); do
    port=$((20000 + RANDOM % 20000))
    if port_is_free "$port"; then echo "$port"; return 0; fi
  done
  die "no free loopback port found"
}

# Starts one emulator on a free loopback port in its own process group with a capped heap.
# Sets FIRESTORE_EMULATOR_HOST and TALLIMO_EMULATOR_PGID. Fails when it is not ready in 60 s.
start_emulator() {
  local script port log
  script=$(emulator_script)
  port=$(free_port)
  log=${TALLIMO_EMULATOR_LOG:-$(mktemp -t tallimo-emulator.XXXXXX.log)}
  say "Starting the Firestore emulator on 127.0.0.1:$port (log: $log)"
  JAVA_TOOL_OPTIONS="-Xmx1g" setsid "$script" start --host=127.0.0.1 --port="$port" \
    </dev/null >"$log" 2>&1 &
  TALLIMO_EMULATOR_PGID=$!
  export FIRESTORE_EMULATOR_HOST="127.0.0.1:$port"
  local deadline=$((SECONDS + 60))
  until [ "$(curl -s -o /dev/null -w '%{http_code}' "http://$FIRESTORE_EMULATOR_HOST/" 2>/dev/null)" = 200 ]; do
    if ! kill -0 "$TALLIMO_EMULATOR_PGID" 2>/dev/null; then
      tail -n 20 "$log" >&2
      die "the Firestore emulator exited during start-up (log: $log)"
    fi
    if [ $SECONDS -ge $deadline ]; then
      tail -n 20 "$log" >&2
      stop_emulator
      die "the Firestore emulator did not become ready within 60 s (log: $log)"
    fi
    sleep 0.3
  done
  say "Firestore emulator ready at $FIRESTORE_EMULATOR_HOST"
}

# Stops the emulator's whole process group (its start script leaves java behind otherwise).
stop_emulator() {
  local pgid=${TALLIMO_EMULATOR_PGID:-}
  [ -n "$pgid" ] || return 0
  TALLIMO_EMULATOR_PGID=
  kill -TERM -- "-$pgid" 2>/dev/null || return 0
  for _ in $(seq 1 50); do
    kill -0 -- "-$pgid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL -- "-$pgid" 2>/dev/null || true
}
