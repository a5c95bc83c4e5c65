# Sourced by ./run and ./test: installs the Debian packages that are missing, and nothing else.

# Packages that building the program needs.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev fonts-nanum)
# Packages that checking the .deb needs besides: lintian, the AppStream and desktop entry
# validators, and hardening-check from devscripts.
PACKAGE_CHECK_PACKAGES=(lintian appstream desktop-file-utils devscripts)
# Packages that the tests and benchmarks need besides; the second line is for the tests that run
# the program on a virtual display under a window manager and click it, and that read the
# screenshots' PNG through Pillow, the third for the one that runs it under weston, a Wayland
# compositor.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev valgrind
               xvfb openbox xdotool x11-utils imagemagick python3 python3-pil
               weston qt6-wayland)
# Packages that the end-to-end test of the page needs besides: the three browsers it runs in
# (WebKit as WebKitGTK's MiniBrowser through its WebDriver, on a virtual display, focused by
# xdotool), and node with npm for its driver. Node from outside Debian (NodeSource's) carries its
# own npm, which Debian's npm package would clash with.
BROWSER_TEST_PACKAGES=(chromium firefox-esr webkit2gtk-driver xvfb xdotool nodejs python3)
command -v npm >/dev/null || BROWSER_TEST_PACKAGES+=(npm)
# Packages that cross-building the Windows program and running its tests under Wine need besides:
# GoogleTest's sources, and the fonts and X libraries Wine only recommends.
WINDOWS_PACKAGES=(g++-mingw-w64-i686-win32 binutils-mingw-w64-i686 googletest wine wine32:i386
                  fonts-wine libxrender1:i386 libxrandr2:i386 libxi6:i386 libxcursor1:i386
                  libxfixes3:i386 libxcomposite1:i386 libxinerama1:i386 libxxf86vm1:i386 xvfb
                  fonts-nanum)
# Packages that building the web version and running its portable tests under node need besides:
# emscripten (which brings node), GoogleTest's sources, brotli for the compressed copies of the
# site's files, terser to minify its scripts, and Python for the local server.
WEB_PACKAGES=(emscripten nodejs googletest brotli terser python3)
# The benchmark's peers besides: OpenCV, which the program itself never uses.
BENCH_PACKAGES=(libopencv-dev)
# The web benchmark's besides: nginx with the Brotli module, to run Lighthouse against the site as
# docs/nginx.conf serves it.
BENCH_WEB_PACKAGES=(nginx libnginx-mod-http-brotli-static)
# Packages that fuzzing needs besides: clang with its libFuzzer runtime, and Qt's headers for the
# Qt face's appearance code that the program's fuzz target runs. The unversioned runtime package
# follows the release's default clang, whichever that is.
FUZZ_PACKAGES=(clang libclang-rt-dev qt6-base-dev)

# Messages, sorting and Qt want a UTF-8 locale; a bare system or a chroot often has none set, and
# C.UTF-8 is built into every C library these releases ship.
if [[ "$(locale charmap 2>/dev/null)" != "UTF-8" ]]; then
  export LC_ALL=C.UTF-8
fi

# How long ./run and ./test wait for another package manager to let go of the package database:
# unattended upgrades hold it for minutes on a freshly booted desktop.
PACKAGE_LOCK_TIMEOUT=1800

# The process that holds one of the package manager's locks, as "NAME (process PID)", or nothing.
package_lock_holder() {
  local lock inode pid
  for lock in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock \
              /var/cache/apt/archives/lock; do
    inode=$(stat -c %i "$lock" 2>/dev/null) || continue
    # /proc/locks names each locked file MAJOR:MINOR:INODE after the process that holds it;
    # lines with "->" are processes still waiting for the lock.
    pid=$(awk -v file=":$inode" '!/->/ { for (i = 2; i <= NF; i++)
            if ($i ~ (file "$")) { print $(i - 1); exit } }' /proc/locks 2>/dev/null)
    if [ -n "$pid" ]; then
      echo "$(cat "/proc/$pid/comm" 2>/dev/null || echo another program) (process $pid)"
      return 0
    fi
  done
}

# Says who holds the package manager's locks, if anyone does, and waits for them to be let go.
wait_for_package_locks() {
  local holder waited=0
  holder=$(package_lock_holder)
  [ -z "$holder" ] && return 0
  echo "Waiting for $holder to finish with the package manager" \
    "(up to $((PACKAGE_LOCK_TIMEOUT / 60)) minutes) ..." >&2
  while [ -n "$holder" ]; do
    if [ "$waited" -ge "$PACKAGE_LOCK_TIMEOUT" ]; then
      echo "$holder still holds the package manager's lock after $((waited / 60)) minutes;" \
        "run this again once it has finished." >&2
      exit 1
    fi
    sleep 2
    waited=$((waited + 2))
    holder=$(package_lock_holder)
  done
  echo "The package manager is free again." >&2
}

# apt-get ARGUMENTS...: as root, once no other package manager holds the package database. apt-get
# itself waits for dpkg's lock, should another take it in between, but not for that of its lists.
apt_get() {
  while true; do
    wait_for_package_locks
    if as_root env DEBIAN_FRONTEND=noninteractive \
         apt-get -o DPkg::Lock::Timeout="$PACKAGE_LOCK_TIMEOUT" "$@"; then
      return 0
    fi
    [ -n "$(package_lock_holder)" ] || return 1
  done
}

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
  # The lists of two stages may name one package each; it is asked for once.
  mapfile -t missing < <(missing_packages "$@" | awk '!seen[$0]++')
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
  if ! apt_get update -qq; then
    echo "apt-get update failed; check the package sources and the network, then run this again." >&2
    exit 1
  fi
  local unknown
  mapfile -t unknown < <(unknown_packages "${missing[@]}")
  if [ "${#unknown[@]}" -gt 0 ]; then
    echo "This release ($(release_name)) has no package ${unknown[*]}; the project needs it." >&2
    exit 1
  fi
  if ! apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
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
