#!/usr/bin/env bash
# The scripts' check of what Debian does not bring, on machines made of stand-in commands:
# each case says which of node, npm, java and the emulator's package the machine has, and
# what the check must say.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d -t tallimo-prerequisites.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

# A machine: only these commands (and the shell's few tools) on its PATH.
#   machine NAME NODE_VERSION|- NPM(yes|no) JAVA_VERSION|- EMULATOR(installed|installable|none)
machine() {
  local bin=$work/$1/bin
  mkdir -p "$bin"
  for tool in dirname sed grep cat head id; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
  if [ "$2" != - ]; then printf '#!/bin/sh\necho %s\n' "$2" >"$bin/node"; fi
  if [ "$3" = yes ]; then printf '#!/bin/sh\necho 10.0.0\n' >"$bin/npm"; fi
  if [ "$4" != - ]; then
    printf '#!/bin/sh\necho "openjdk version \\"%s\\" 2025-04-15" >&2\n' "$4" >"$bin/java"
  fi
  case $5 in
    installed) printf '#!/bin/sh\necho "install ok installed"\n' >"$bin/dpkg-query" ;;
    *) printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query" ;;
  esac
  case $5 in
    installable) printf '#!/bin/sh\necho "  Candidate: 528.0.0-0"\n' >"$bin/apt-cache" ;;
    *) printf '#!/bin/sh\necho "  Candidate: (none)"\n' >"$bin/apt-cache" ;;
  esac
  chmod +x "$bin"/*
  echo "$bin"
}

# expect NAME EXIT_CODE [TEXT...]: the check on machine NAME ends with EXIT_CODE and says
# every TEXT (with exit 0 it says nothing).
expect() {
  local name=$1 code=$2 bin output status
  shift 2
  bin=$work/$name/bin
  output=$(PATH=$bin "$BASH" -c 'source "$1/scripts/lib/common.sh"; check_prerequisites' _ \
    "$root" 2>&1)
  status=$?
  if [ "$status" -ne "$code" ]; then
    printf 'FAIL %s: exit %s, not %s\n%s\n' "$name" "$status" "$code" "$output"
    failures=$((failures + 1))
    return
  fi
  if [ "$code" -eq 0 ] && [ -n "$output" ]; then
    printf 'FAIL %s: said something on a complete machine\n%s\n' "$name" "$output"
    failures=$((failures + 1))
  fi
  for text in "$@"; do
    if [[ $output != *"$text"* ]]; then
      printf 'FAIL %s: does not say "%s"\n%s\n' "$name" "$text" "$output"
      failures=$((failures + 1))
    fi
  done
  [ "$failures" -eq 0 ] && printf 'PASS %s\n' "$name"
}

machine complete v20.20.2 yes 17.0.15 installed >/dev/null
machine emulator-installable v22.1.0 yes - installable >/dev/null
machine debian12-node v18.20.4 yes 17.0.15 installed >/dev/null
machine no-node - no 17.0.15 installed >/dev/null
machine no-npm v20.20.2 no 17.0.15 installed >/dev/null
machine no-emulator v20.20.2 yes - none >/dev/null
machine old-java v20.20.2 yes 1.8.0_392 installed >/dev/null
machine fresh-debian12 v18.20.4 yes - none >/dev/null

expect complete 0
# Installable from an apt source the machine has: the scripts install it themselves.
expect emulator-installable 0
expect debian12-node 1 "too old: Node.js v18.20.4" "deb.nodesource.com/setup_20.x" \
  "sudo apt-get install nodejs"
expect no-node 1 "missing: Node.js 20 or newer and npm" "setup_20.x"
expect no-npm 1 "missing: npm"
expect no-emulator 1 "google-cloud-cli-firestore-emulator" \
  "https://packages.cloud.google.com/apt cloud-sdk main" "sudo apt-get update"
expect old-java 1 "too old: Java 1.8.0_392" "openjdk-17-jre-headless"
# Everything missing is said at once, not one thing per try.
expect fresh-debian12 1 "packages.cloud.google.com/apt" "too old: Node.js v18.20.4"

[ "$failures" -eq 0 ]
