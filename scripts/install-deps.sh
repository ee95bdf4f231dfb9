#!/usr/bin/env bash
# Installs the Debian packages listed in packages.txt and generates the ru_RU.CP1251 locale.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(grep -v '^\s*#' "$here/packages.txt" | grep -v '^\s*$')

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# What the script leaves behind is removed however it ends.
cleanup=()
trap 'for f in "${cleanup[@]}"; do $sudo rm -f "$f"; done' EXIT

# A fresh machine often runs its own upgrades at first boot, and another install may be running:
# wait for the package manager's locks (up to ten minutes) instead of failing at once.
lock_wait=600
waiting_told=""
tell_waiting() {
  [ -z "$waiting_told" ] || return 0
  echo "install-deps: another package manager holds the lock; waiting for it (at most 10 minutes)"
  waiting_told=1
}

# apt-get update takes the package lists' lock, for which apt has no wait of its own
# (DPkg::Lock::Timeout covers the package manager's lock only): while another program holds it the
# update is tried again, until the same limit.
update_lists() {
  local log deadline=$((SECONDS + lock_wait))
  log=$(mktemp)
  cleanup+=("$log")
  until $sudo env LC_ALL=C apt-get -o DPkg::Lock::Timeout=$lock_wait update -qq 2>"$log"; do
    if ! grep -q 'Could not get lock /var/lib/apt/lists/lock' "$log" || [ "$SECONDS" -ge "$deadline" ]; then
      cat "$log" >&2
      return 100
    fi
    tell_waiting
    sleep 2
  done
  cat "$log" >&2
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  # Packaged servers must not start on their own: the scripts start private instances.
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee /usr/sbin/policy-rc.d >/dev/null
    $sudo chmod 755 /usr/sbin/policy-rc.d
    cleanup+=(/usr/sbin/policy-rc.d)
  fi
  if command -v fuser >/dev/null && fuser /var/lib/dpkg/lock-frontend /var/lib/apt/lists/lock >/dev/null 2>&1; then
    tell_waiting
  fi
  update_lists
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=$lock_wait install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.cp1251$'; then
  echo "install-deps: generating locale ru_RU.CP1251"
  $sudo localedef -c -i ru_RU -f CP1251 ru_RU.CP1251 || true
  locale -a | grep -qi '^ru_RU\.cp1251$' || { echo "install-deps: locale ru_RU.CP1251 could not be generated" >&2; exit 1; }
fi
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
  $sudo localedef -c -i de_DE -f UTF-8 de_DE.UTF-8 || true
fi
