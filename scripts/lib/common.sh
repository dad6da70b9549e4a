# Shared by scripts/run and scripts/test: packages, build folders, the Firestore emulator.
# Source it; it defines functions only.

TALLIMO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Debian packages the client, its tools and its tests need.
TALLIMO_PACKAGES=(
  g++ cmake ninja-build pkg-config curl
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-image-formats-plugins
  qcoro-qt6-dev qt6-charts-dev qt6-connectivity-dev qt6-multimedia-dev qt6-svg-dev
  libqrencode-dev libgl-dev
  fonts-dejavu-core
  zbar-tools poppler-utils xvfb xauth openssl
  libsqlite3-dev libfontconfig-dev
  libgrpc++-dev libprotobuf-dev protobuf-compiler protobuf-compiler-grpc
  clang clang-tidy clang-format lld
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

# ---- What Debian does not bring: checked before anything is built ----

# The lowest versions the emulators need: the pinned firebase-tools' Node.js (its "engines")
# and the Firestore emulator's Java.
TALLIMO_NODE_MAJOR=20
TALLIMO_JAVA_MAJOR=11

# The major version in a version text ("v18.20.4" is 18, "17.0.15" is 17, "1.8.0_392" is 8),
# or nothing.
major_version() {
  local text=${1#v}
  case $text in
    1.*) text=${text#1.} ;;
  esac
  text=${text%%[!0-9]*}
  echo "$text"
}

# The Node.js and npm the Authentication emulator runs on, and how to get them when missing
# or too old (Debian 12 has Node.js 18).
check_node() {
  local version= major=
  if command -v node >/dev/null; then
    version=$(node --version 2>/dev/null)
    major=$(major_version "$version")
  fi
  if [ -n "$major" ] && [ "$major" -ge "$TALLIMO_NODE_MAJOR" ] && command -v npm >/dev/null; then
    return 0
  fi
  if [ -z "$version" ]; then
    printf 'missing: Node.js %s or newer and npm (for the Firebase Authentication emulator)\n' \
      "$TALLIMO_NODE_MAJOR"
  elif [ -z "$major" ] || [ "$major" -lt "$TALLIMO_NODE_MAJOR" ]; then
    printf 'too old: Node.js %s; the pinned firebase-tools needs Node.js %s or newer\n' \
      "$version" "$TALLIMO_NODE_MAJOR"
  else
    printf 'missing: npm (Node.js %s is there)\n' "$version"
  fi
  cat <<TEXT
  Debian 13 or newer:  sudo apt-get install nodejs npm
  Debian 12 (it has Node.js 18): Node.js $TALLIMO_NODE_MAJOR from NodeSource's repository
    curl -fsSL https://deb.nodesource.com/setup_$TALLIMO_NODE_MAJOR.x -o /tmp/nodesource_setup.sh
    sudo bash /tmp/nodesource_setup.sh
    sudo apt-get install nodejs     # NodeSource's nodejs brings npm; remove Debian's npm first
TEXT
  return 1
}

firestore_emulator_installed() {
  dpkg-query -W -f='${Status}' google-cloud-cli-firestore-emulator 2>/dev/null |
    grep -q 'install ok installed'
}

# The Firestore emulator: installed, or installable from an apt source this machine has. It
# comes from the Google Cloud CLI's apt repository, not from Debian.
check_firestore_emulator() {
  firestore_emulator_installed && return 0
  apt-cache policy google-cloud-cli-firestore-emulator 2>/dev/null |
    grep -q 'Candidate: [0-9]' && return 0
  cat <<'TEXT'
missing: the Cloud Firestore emulator (google-cloud-cli-firestore-emulator); it is not in
Debian but in the Google Cloud CLI's apt repository. Add that repository, then install it:
  sudo apt-get install apt-transport-https ca-certificates gnupg curl
  curl -fsSL https://packages.cloud.google.com/apt/doc/apt-key.gpg |
    sudo gpg --dearmor -o /usr/share/keyrings/cloud.google.gpg
  echo "deb [signed-by=/usr/share/keyrings/cloud.google.gpg] https://packages.cloud.google.com/apt cloud-sdk main" |
    sudo tee /etc/apt/sources.list.d/google-cloud-sdk.list
  sudo apt-get update && sudo apt-get install google-cloud-cli-firestore-emulator
TEXT
  return 1
}

# The Java the Firestore emulator runs on (its package brings a JDK; a machine that has the
# emulator some other way may lack one).
check_java() {
  local version= major=
  if command -v java >/dev/null; then
    version=$(java -version 2>&1 | sed -n 's/.* version "\([^"]*\)".*/\1/p' | head -n 1)
    major=$(major_version "$version")
    if [ -n "$major" ] && [ "$major" -ge "$TALLIMO_JAVA_MAJOR" ]; then
      return 0
    fi
    printf 'too old: Java %s; the Firestore emulator needs Java %s or newer\n' \
      "$version" "$TALLIMO_JAVA_MAJOR"
  else
    printf 'missing: Java %s or newer (for the Firestore emulator)\n' "$TALLIMO_JAVA_MAJOR"
  fi
  echo "  sudo apt-get install openjdk-17-jre-headless"
  return 1
}

# Checks what the emulators need that Debian's packages do not bring (scripts/run and
# scripts/test call it before anything is built) and, when any of it is missing, says what to
# install and how, then stops. Java is checked once the emulator is installed (its package
# brings one).
check_prerequisites() {
  local reports=() report
  if report=$(check_firestore_emulator); then
    if firestore_emulator_installed && ! report=$(check_java); then
      reports+=("$report")
    fi
  else
    reports+=("$report")
  fi
  report=$(check_node) || reports+=("$report")
  [ ${#reports[@]} -eq 0 ] && return 0
  printf 'error: this machine lacks what the local database emulators need.\n' >&2
  printf '%s\n' "${reports[@]}" >&2
  exit 1
}

# Configures and builds into $1 with the remaining arguments as CMake options. It configures
# every time (a few seconds) so that an option added here also reaches existing build folders.
build_into() {
  local dir=$1; shift
  cmake -S "$TALLIMO_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -- -j "$(nproc)"
}

# The second compiler: builds everything with clang into build-clang/ (or
# $TALLIMO_CLANG_BUILD_DIR), no sanitizers, developer warnings on, no debug information
# (nothing debugs this build: it checks clang's warnings, runs the tests, is installed by
# scripts/check-install, and scripts/tidy reads its compile commands).
TALLIMO_CLANG_BUILD_DIR=${TALLIMO_CLANG_BUILD_DIR:-$TALLIMO_ROOT/build-clang}
build_clang() {
  say "Building into $TALLIMO_CLANG_BUILD_DIR with clang"
  build_into "$TALLIMO_CLANG_BUILD_DIR" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG=-g0 -DTALLIMO_DEV_BUILD=ON "$@"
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

# ---- Firebase Authentication emulator and access rules ----

TALLIMO_FIREBASE_DIR=$TALLIMO_ROOT/scripts/firebase
TALLIMO_FIREBASE_TOOLS_VERSION=$(sed -n 's/.*"firebase-tools": *"\([^"]*\)".*/\1/p' \
  "$TALLIMO_FIREBASE_DIR/package.json")

# Installs the pinned firebase-tools from scripts/firebase/package-lock.json into
# scripts/firebase/node_modules (git-ignored) unless that version is there. Uses the Node.js
# and npm that this kind of machine brings (Debian's nodejs/npm packages conflict with it).
# Install scripts are skipped: none is needed for the emulator, and they would download.
ensure_firebase_tools() {
  local installed=$TALLIMO_FIREBASE_DIR/node_modules/firebase-tools/package.json
  if [ -f "$installed" ] &&
    grep -q "\"version\": \"$TALLIMO_FIREBASE_TOOLS_VERSION\"" "$installed"; then
    return 0
  fi
  say "Installing firebase-tools $TALLIMO_FIREBASE_TOOLS_VERSION into $TALLIMO_FIREBASE_DIR/node_modules"
  (cd "$TALLIMO_FIREBASE_DIR" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error) >&2 ||
    die "could not install firebase-tools (npm ci in $TALLIMO_FIREBASE_DIR)"
}

# Starts the Authentication emulator (`firebase emulators:start --only auth`, no UI) on a
# free loopback port in its own process group, with its hub and logging ports free as well.
# It runs offline: CI=true keeps the CLI from fetching its message of the day and update
# notices. Sets FIREBASE_AUTH_EMULATOR_HOST and TALLIMO_AUTH_EMULATOR_PGID. Call
# auth_emulator_ready before using it (it takes ~15 s, so start it early).
start_auth_emulator() {
  ensure_firebase_tools
  local port hub logging
  port=$(free_port); hub=$(free_port); logging=$(free_port)
  TALLIMO_AUTH_EMULATOR_DIR=$(mktemp -d -t tallimo-auth-emulator.XXXXXX)
  TALLIMO_AUTH_EMULATOR_LOG=$TALLIMO_AUTH_EMULATOR_DIR/emulator.log
  cat >"$TALLIMO_AUTH_EMULATOR_DIR/firebase.json" <<JSON
{"emulators": {"auth": {"host": "127.0.0.1", "port": $port},
               "hub": {"host": "127.0.0.1", "port": $hub},
               "logging": {"host": "127.0.0.1", "port": $logging},
               "ui": {"enabled": false}}}
JSON
  say "Starting the Firebase Authentication emulator on 127.0.0.1:$port (log: $TALLIMO_AUTH_EMULATOR_LOG)"
  (cd "$TALLIMO_AUTH_EMULATOR_DIR" &&
    CI=true NO_UPDATE_NOTIFIER=1 XDG_CONFIG_HOME="$TALLIMO_AUTH_EMULATOR_DIR/home" \
      exec setsid "$TALLIMO_FIREBASE_DIR/node_modules/.bin/firebase" emulators:start \
      --only auth --project demo-tallimo </dev/null >"$TALLIMO_AUTH_EMULATOR_LOG" 2>&1) &
  TALLIMO_AUTH_EMULATOR_PGID=$!
  export FIREBASE_AUTH_EMULATOR_HOST="127.0.0.1:$port"
}

# Waits (at most 90 s) until the Authentication emulator answers.
auth_emulator_ready() {
  local deadline=$((SECONDS + 90))
  until curl -sf -o /dev/null "http://$FIREBASE_AUTH_EMULATOR_HOST/"; do
    if ! kill -0 "$TALLIMO_AUTH_EMULATOR_PGID" 2>/dev/null; then
      tail -n 20 "$TALLIMO_AUTH_EMULATOR_LOG" >&2
      die "the Authentication emulator exited during start-up (log: $TALLIMO_AUTH_EMULATOR_LOG)"
    fi
    if [ $SECONDS -ge $deadline ]; then
      tail -n 20 "$TALLIMO_AUTH_EMULATOR_LOG" >&2
      die "the Authentication emulator did not become ready within 90 s"
    fi
    sleep 0.3
  done
  say "Authentication emulator ready at $FIREBASE_AUTH_EMULATOR_HOST"
}

# Stops the Authentication emulator's process group (node and its children).
stop_auth_emulator() {
  local pgid=${TALLIMO_AUTH_EMULATOR_PGID:-}
  [ -n "$pgid" ] || return 0
  TALLIMO_AUTH_EMULATOR_PGID=
  kill -TERM -- "-$pgid" 2>/dev/null || return 0
  for _ in $(seq 1 50); do
    kill -0 -- "-$pgid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL -- "-$pgid" 2>/dev/null || true
  rm -rf "${TALLIMO_AUTH_EMULATOR_DIR:?}"
}

# Stops both emulators.
stop_emulators() {
  stop_auth_emulator
  stop_emulator
}

# Loads firestore.rules into one project of the running Firestore emulator (rules apply per
# project; the emulator's projects without rules stay open). Fails when the emulator
# refuses the file, for example for a syntax error.
load_rules() {
  local project=$1 answer
  answer=$(node -e '
    const fs = require("fs");
    process.stdout.write(JSON.stringify({rules: {files: [
      {name: "firestore.rules", content: fs.readFileSync(process.argv[1], "utf8")}]}}));' \
    "$TALLIMO_ROOT/firestore.rules" |
    curl -s -w '\n%{http_code}' -X PUT -H 'Content-Type: application/json' --data-binary @- \
      "http://$FIRESTORE_EMULATOR_HOST/emulator/v1/projects/$project:securityRules")
  [ "${answer##*$'\n'}" = 200 ] || die "the Firestore emulator refused firestore.rules: ${answer%$'\n'*}"
  say "Access rules of firestore.rules loaded for project $project"
}
