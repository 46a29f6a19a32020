#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Signing: with a throwaway code signing certificate made here, the Windows build signs the
# program, the installer and the MSI package, and osslsigncode verifies each signature
# against that certificate.
#   tests/windows/signing.sh BUILD_FOLDER
# BUILD_FOLDER: a Windows build folder; it is built again, signed (the cross build is not
# redone). Exit code: 0 when every signature verifies, 1 otherwise.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$(realpath -m "${1:?usage: signing.sh BUILD_FOLDER}")
keys=$(mktemp -d)
trap 'rm -rf "$keys"' EXIT
openssl req -x509 -newkey rsa:3072 -nodes -sha256 -days 2 -subj "/CN=SOBRIMEX essai/O=projet SOBRIMEX" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$keys/key.pem" -out "$keys/cert.pem" >"$keys/openssl.log" 2>&1 ||
  { cat "$keys/openssl.log"; echo "FAIL no throwaway certificate"; exit 1; }
SOBRIMEX_SIGN_CERT="$keys/cert.pem" SOBRIMEX_SIGN_KEY="$keys/key.pem" SOBRIMEX_WINDOWS_TESTS=OFF \
  bash "$root/packaging/windows/build-installer.sh" "$out" >/dev/null || { echo "FAIL the signed build"; exit 1; }
status=0
for file in stage/SOBRIMEX/sobrimex.exe sobrimex-2.2-installation.exe sobrimex-2.2.msi; do
  if result=$(osslsigncode verify -CAfile "$keys/cert.pem" -in "$out/$file" 2>&1) &&
    grep -q 'Signature verification: ok' <<<"$result"; then
    echo "ok   $file: signed, the signature verifies ($(grep -m1 'Subject:' <<<"$result" | sed 's/^[[:space:]]*//'))"
  else
    echo "FAIL $file: $(grep -iE 'error|fail|verif' <<<"$result" | head -n 3 | paste -sd' ')"
    status=1
  fi
done
exit "$status"
