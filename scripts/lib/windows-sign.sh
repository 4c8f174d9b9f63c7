#!/usr/bin/env bash
# shellcheck shell=bash
# Code signing of the Windows files, sourced by build-windows.sh: with QUILLON_SIGN_CERT and
# QUILLON_SIGN_KEY naming a code-signing certificate and its key (PEM), every file given is
# signed in place with osslsigncode (SHA-256); without them nothing is signed.

windows_signing() {
    [ -n "${QUILLON_SIGN_CERT:-}" ] && [ -n "${QUILLON_SIGN_KEY:-}" ]
}

# Signs one file in place. Also the command the installer's build runs on its uninstaller.
windows_sign() {  # file
    local file=$1
    osslsigncode sign -certs "$QUILLON_SIGN_CERT" -key "$QUILLON_SIGN_KEY" -h sha256 \
        -n "Quillon" -in "$file" -out "$file.signed" >/dev/null
    mv "$file.signed" "$file"
}

# Run as a program (by makensis, for the uninstaller): windows-sign.sh --sign <file>.
if [ "${1:-}" = --sign ]; then
    set -euo pipefail
    windows_sign "$2"
fi
