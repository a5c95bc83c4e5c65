#!/usr/bin/env bash
# Builds the .deb from the release build and checks it as Debian would: lintian with no tag at all,
# pedantic and informational ones included, the AppStream metainfo and the desktop entry valid,
# and the installed program hardened (position-independent, stack protector, read-only
# relocations, immediate binding).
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
# Every tag fails the check, down to the pedantic and experimental ones. The one override that
# the package carries is shown (O:) with its reason (N:), for the reader to judge.
report=$(lintian --pedantic --display-info --display-experimental --show-overrides --fail-on none \
         "$deb" 2>/dev/null)
echo "${report:-no tags}"
if grep -q '^[EWIPXC]: ' <<<"$report"; then
  echo "lintian reports tags" >&2
  exit 1
fi

appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$unpacked"/usr/share/applications/mirror-gray.desktop
echo "desktop entry valid"

# The manual page in a UTF-8 locale and in the C one, whose character set has no Hangul: troff
# must find a glyph for every character in both (lintian reads it in UTF-8 only).
page=$unpacked/usr/share/man/man1/mirror-gray.1.gz
for locale in C.UTF-8 C; do
  complaints=$(LANG=$locale LC_ALL=$locale man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$complaints" ]; then
    echo "$page in the $locale locale: $complaints" >&2
    exit 1
  fi
done
# man keeps one formatted copy of a page for every locale, made by whichever reader came first, as
# it does for root in /var/cache/man. A hierarchy with a cat1 folder beside man1 gets such a copy,
# and man saves it only at its standard width of 80. Whichever locale comes first, each reader must
# see the same page.
manual=$unpacked/usr/share/man
cached=$manual/cat1/mirror-gray.1.gz
mkdir -p "$manual/cat1"
read_manual() {
  LANG=$1 LC_ALL=$1 MANWIDTH=80 MANPAGER=cat man -M "$manual" mirror-gray
}
declare -A seen
for order in 'C C.UTF-8' 'C.UTF-8 C'; do
  rm -f "$cached"
  for locale in $order; do
    seen["$locale, with ${order%% *} first"]=$(read_manual "$locale")
  done
  if [ ! -f "$cached" ]; then
    echo "man kept no formatted copy of the page in $manual/cat1" >&2
    exit 1
  fi
done
rm -rf "$manual/cat1"
for key in "${!seen[@]}"; do
  reference="C, with C first"
  if [ "${seen[$key]}" != "${seen[$reference]}" ]; then
    echo "the manual page reads differently in $key than in $reference:" >&2
    diff <(printf '%s\n' "${seen[$reference]}") <(printf '%s\n' "${seen[$key]}") >&2 || true
    exit 1
  fi
done
echo "manual page renders in the C.UTF-8 and C locales, and reads the same through man's cache in either order"

binary=$unpacked/usr/bin/mirror-gray
# The other three lines say "no" or "unknown", for reasons outside the program: it makes no call
# that fortification could check (see packaging/lintian-overrides); it has no stack frame large
# enough for stack clash probes; and Debian's own C start files (Scrt1.o, crti.o, crtn.o) carry no
# control-flow protection note, so the linker marks no program built on Debian 12 or 13 with it,
# /usr/bin/ls included, though the code is compiled for it.
hardening=$(hardening-check "$binary" || true)
echo "$hardening"
for feature in 'Position Independent Executable' 'Stack protected' 'Read-only relocations' \
               'Immediate binding'; do
  if ! grep -q "^ $feature: yes" <<<"$hardening"; then
    echo "$binary: $feature is missing" >&2
    exit 1
  fi
done
