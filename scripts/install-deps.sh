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

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  # Packaged servers must not start on their own: the scripts start private instances.
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee /usr/sbin/policy-rc.d >/dev/null
    $sudo chmod 755 /usr/sbin/policy-rc.d
    trap '$sudo rm -f /usr/sbin/policy-rc.d' EXIT
  fi
  # A fresh machine often runs its own upgrades at first boot: wait for the package lock (up to
  # ten minutes) instead of failing at once.
  lock=(-o DPkg::Lock::Timeout=600)
  if command -v fuser >/dev/null && fuser /var/lib/dpkg/lock-frontend /var/lib/apt/lists/lock >/dev/null 2>&1; then
    echo "install-deps: another package manager holds the lock; waiting for it (at most 10 minutes)"
  fi
  $sudo apt-get "${lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.cp1251$'; then
  echo "install-deps: generating locale ru_RU.CP1251"
  $sudo localedef -c -i ru_RU -f CP1251 ru_RU.CP1251 || true
  locale -a | grep -qi '^ru_RU\.cp1251$' || { echo "install-deps: locale ru_RU.CP1251 could not be generated" >&2; exit 1; }
fi
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
  $sudo localedef -c -i de_DE -f UTF-8 de_DE.UTF-8 || true
fi
