#!/bin/sh
# Runs the keychain store's check inside the session bus that dbus-run-session made: a keyring
# daemon of the test's own, its secrets in a fresh folder, unlocked with a throw-away password.
set -e
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export HOME="$folder" XDG_DATA_HOME="$folder/data" XDG_RUNTIME_DIR="$folder" XDG_CONFIG_HOME="$folder/config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
printf 'throwaway' | gnome-keyring-daemon --unlock --components=secrets >/dev/null
"$1"
