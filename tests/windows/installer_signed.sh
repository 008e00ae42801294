#!/usr/bin/env bash
# installer_signed.sh PROGRAM_FOLDER VERSION: a copy of the program folder packed with a throwaway self-signed
# certificate; every program and DLL packed, and the installer, must verify against it.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=Ranvex-test -addext extendedKeyUsage=codeSigning \
  -keyout "$work/key.pem" -out "$work/school.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/school.pem" -passout pass:school -out "$work/school.pfx"
cp -r "$1" "$work/ranvex"
RANVEX_SIGN_CERT=$work/school.pfx RANVEX_SIGN_PASSWORD=school \
  "$(dirname "$0")/../../scripts/windows-installer" "$work/ranvex" "$2" "$work/Ranvex-Setup.exe"
failed=0
for file in $(cd "$work" && find . -iname '*.exe' -o -iname '*.dll' | sort); do
  osslsigncode verify -CAfile "$work/school.pem" -in "$work/$file" >/dev/null 2>&1 && echo "ok   signed: $file" || {
    echo "FAIL not signed: $file" && failed=1; }
done
exit $failed
