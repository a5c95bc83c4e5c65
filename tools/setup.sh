# Sourced by ./run and ./test: installs the Debian packages that are missing, and nothing else.

# Packages that building the program needs.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev fonts-nanum)
# Packages that checking the .deb needs besides: lintian, the AppStream and desktop entry
# validators, and hardening-check from devscripts.
PACKAGE_CHECK_PACKAGES=(lintian appstream desktop-file-utils devscripts)
# Packages that the tests and benchmarks need besides; the second line is for the tests that run
# the program on a virtual display under a window manager and click it, the third for the one that
# runs it under weston, a Wayland compositor.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev valgrind
               xvfb openbox xdotool x11-utils imagemagick python3
               weston qt6-wayland)
# Packages that the end-to-end test of the page needs besides: the two browsers it runs in, and
# node with npm for its driver. Node from outside Debian (NodeSource's) carries its own npm, which
# Debian's npm package would clash with.
BROWSER_TEST_PACKAGES=(chromium firefox-esr nodejs python3)
command -v npm >/dev/null || BROWSER_TEST_PACKAGES+=(npm)
# Packages that cross-building the Windows program and running its tests under Wine need besides:
# GoogleTest's sources, and the fonts and X libraries Wine only recommends.
WINDOWS_PACKAGES=(g++-mingw-w64-i686-win32 binutils-mingw-w64-i686 googletest wine wine32:i386
                  fonts-wine libxrender1:i386 libxrandr2:i386 libxi6:i386 libxcursor1:i386
                  libxfixes3:i386 libxcomposite1:i386 libxinerama1:i386 libxxf86vm1:i386 xvfb
                  fonts-nanum)
# The benchmark's peers besides: OpenCV, which the program itself never uses.
BENCH_PACKAGES=(libopencv-dev)
# Packages that fuzzing the readers needs besides: clang with its libFuzzer runtime. The
# unversioned runtime package follows the release's default clang, whichever that is.
FUZZ_PACKAGES=(clang libclang-rt-dev)

# Messages, sorting and Qt want a UTF-8 locale; a bare system or a chroot often has none set, and
# C.UTF-8 is built into every C library these releases ship.
if [[ "$(locale charmap 2>/dev/null)" != "UTF-8" ]]; then
  export LC_ALL=C.UTF-8
fi

missing_packages() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
      echo "$package"
  done
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    return 1
  fi
}

# ensure_packages PACKAGE...: installs those not yet installed, with apt-get.
ensure_packages() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ "${#missing[@]}" -eq 0 ] && return 0
  if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
    echo "This is not a Debian or Ubuntu system. Please install: ${missing[*]}" >&2
    exit 1
  fi
  if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386 || { echo "Cannot add the i386 architecture." >&2; exit 1; }
  fi
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
    echo "Missing packages: ${missing[*]}. sudo is not installed: install them as root" \
      "(apt-get install ${missing[*]}) and run this again." >&2
    exit 1
  fi
  echo "Installing ${missing[*]} ..."
  if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq; then
    echo "apt-get update failed; check the package sources and the network, then run this again." >&2
    exit 1
  fi
  local unknown
  mapfile -t unknown < <(unknown_packages "${missing[@]}")
  if [ "${#unknown[@]}" -gt 0 ]; then
    echo "This release ($(release_name)) has no package ${unknown[*]}; the project needs it." >&2
    exit 1
  fi
  if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
       "${missing[@]}" >/dev/null; then
    echo "apt-get could not install: ${missing[*]} (its messages are above)." >&2
    exit 1
  fi
}

# The packages that no configured source offers.
unknown_packages() {
  local package
  for package in "$@"; do
    # Read whole: with pipefail, grep -q stopping early would fail the pipe on a long answer.
    [[ "$(apt-cache policy "$package" 2>/dev/null)" == *"Candidate: "[^\(]* ]] || echo "$package"
  done
}

release_name() {
  (. /etc/os-release 2>/dev/null && echo "${PRETTY_NAME:-unknown}") || echo unknown
}
