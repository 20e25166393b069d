#!/usr/bin/env bash
# Builds the Release executable and publishes it as a signed self-update archive:
#   <out>/verdrift-<version>-<platform>.tar.gz          the executable `verdrift` at its top
#   <out>/verdrift-<version>-<platform>.tar.gz.minisig  minisign signature (hashed Ed25519)
#   <out>/verdrift-<version>-<platform>.deb             Debian package (CPack)
# The version is the project version of CMakeLists.txt; the platform is the compiler's target.
#
# Usage: scripts/release.sh -k SECRET_KEY_FILE -p PUBLIC_KEY_FILE [-o OUT_DIR]
#   or set VERDRIFT_SIGNING_KEY and VERDRIFT_SIGNING_PUBLIC_KEY to the two file paths.
# The key pair comes from `minisign -G`; minisign asks for the secret key's password. The
# public key is built into the executable, so the next release must be signed with the
# same key. Never commit the secret key.
set -euo pipefail
cd "$(dirname "$0")/.."

secret_key=${VERDRIFT_SIGNING_KEY:-}
public_key_file=${VERDRIFT_SIGNING_PUBLIC_KEY:-}
out=dist
while getopts "k:p:o:" option; do
  case $option in
    k) secret_key=$OPTARG ;;
    p) public_key_file=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '2,13p' "$0" >&2; exit 2 ;;
  esac
done
die() { echo "release: $*" >&2; exit 1; }
[ -n "$secret_key" ] && [ -f "$secret_key" ] || die "secret key file missing (-k or VERDRIFT_SIGNING_KEY)"
[ -n "$public_key_file" ] && [ -f "$public_key_file" ] ||
  die "public key file missing (-p or VERDRIFT_SIGNING_PUBLIC_KEY)"
# The key is the line after the untrusted comment.
public_key=$(sed -n '2p' "$public_key_file" | tr -d '\r')
[[ $public_key =~ ^[A-Za-z0-9+/]{56}$ ]] ||
  die "$public_key_file is not a minisign public key file"

scripts/install_deps.sh
cmake --preset release -DVERDRIFT_RELEASE_PUBLIC_KEY="$public_key" >/dev/null
cmake --build --preset release --target verdrift

build=build/release
name=$(cat "$build/release_archive_name.txt")
mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
install -m 0755 "$build/verdrift" "$stage/verdrift"
strip "$stage/verdrift"
# Same bytes for the same executable: fixed order, owner and time.
mtime=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$mtime" \
  -C "$stage" -cf - verdrift | gzip -9n >"$out/$name"

rm -f "$out/$name.minisig"
minisign -S -s "$secret_key" -m "$out/$name"
minisign -V -q -p "$public_key_file" -m "$out/$name" || die "the new signature does not verify"

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
echo "Published in $out:"
ls -l "$out/$name" "$out/$name.minisig" "$out"/*.deb
