#!/usr/bin/env bash
# Builds the .deb from the release build and checks it as Debian would: lintian with no error
# or warning, the AppStream metainfo and the desktop entry valid, and the installed program
# hardened (position-independent, stack protector, read-only relocations, immediate binding).
# Run ./test's release stage first, or pass another configured build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
unpacked=$build/package-check
rm -f "$build"/mirror-gray_*.deb
rm -rf "$unpacked"
if ! (cd "$build" && cpack -G DEB >cpack.log 2>&1); then
  cat "$build/cpack.log" >&2
  exit 1
fi
deb=$(ls "$build"/mirror-gray_*.deb)
dpkg-deb -x "$deb" "$unpacked"

echo "lintian $deb"
# lintian looks at E, W and I tags alike; only the first two fail the check.
report=$(lintian --info --fail-on none "$deb" 2>/dev/null)
echo "${report:-no tags}"
if grep -q '^[EW]: ' <<<"$report"; then
  echo "lintian reports errors or warnings" >&2
  exit 1
fi

appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$unpacked"/usr/share/applications/mirror-gray.desktop
echo "desktop entry valid"

binary=$unpacked/usr/bin/mirror-gray
hardening=$(hardening-check "$binary" || true)
echo "$hardening"
for feature in 'Position Independent Executable' 'Stack protected' 'Read-only relocations' \
               'Immediate binding'; do
  if ! grep -q "^ $feature: yes" <<<"$hardening"; then
    echo "$binary: $feature is missing" >&2
    exit 1
  fi
done
