#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Signs a Windows program, installer or MSI package in place with a code signing
# certificate (Authenticode, SHA-256), so that Windows names its publisher.
#   packaging/windows/sign.sh CERT.pem KEY.pem FILE
set -euo pipefail
cert=${1:?usage: sign.sh CERT.pem KEY.pem FILE}
key=${2:?usage: sign.sh CERT.pem KEY.pem FILE}
file=${3:?usage: sign.sh CERT.pem KEY.pem FILE}
signed="$file.signed"
rm -f "$signed"
osslsigncode sign -certs "$cert" -key "$key" -h sha256 -n "SOBRIMEX 2.2" -i "https://www.example.org" \
  -in "$file" -out "$signed" >"$file.sign.log" 2>&1 || { cat "$file.sign.log" >&2; rm -f "$signed"; exit 1; }
mv "$signed" "$file"
rm -f "$file.sign.log"
