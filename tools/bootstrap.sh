#!/usr/bin/env bash
# Installs what the build needs on a Debian 12 machine, only when it is missing,
# then configures and builds incrementally into build/. Sourced by ./play and ./test.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TOUCHLINE_BUILD_DIR:-$ROOT/build}"

# What each package is for, said when it is installed.
DEBIAN_PACKAGES=(
  # the compilers and build tools
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev
  # the window, pictures, text and sound
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  # the saved game, the web requests and the backend service
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libssl-dev
  libcpp-httplib-dev libsodium-dev libgeoip-dev geoip-database
  # the backend's PostgreSQL client (libpq)
  libpq-dev
  # the backend's HTTP front (Boost.Beast) and its display names (ICU), which also
  # transliterates the names typed for the daily puzzle
  libboost-dev libicu-dev
  # the password store of the desktop (loaded at run time)
  libsecret-1-0
  # the reminders on the desktop (notify-send)
  libnotify-bin
  # reading aloud: speech-dispatcher's client header (the game loads the
  # library itself at run time, only when the player turns reading aloud on)
  libspeechd-dev
  # the .deb packages: cpack's scan of the binaries' shared libraries runs file
  file
  # the tests
  libgtest-dev libgmock-dev xvfb xauth
  # the asset pipeline: pictures, fonts, flags (npm)
  librsvg2-bin fonts-inter fonts-dejavu-core openssl nodejs npm python3
)

# The command that sourced this file, as it was called: run again as the
# checkout's owner when root called it (tl_as_checkout_owner).
TL_COMMAND=("$0" "$@")

tl_user_can_sudo() {
  # Debian's sudoers lets the sudo group (and the older admin group) in.
  local group
  for group in $(id -nG 2>/dev/null); do
    [[ "$group" == sudo || "$group" == admin ]] && return 0
  done
  return 1
}

# Reads apt-get's status lines (APT::Status-Fd) and says, at every tenth of
# each stage, how far it is: "downloading 40%", "installing 70% (...)".
tl_apt_progress() {
  local kind package percent what step last_dl=-1 last_pm=-1
  while IFS=: read -r kind package percent what; do
    percent=${percent%%.*}
    [[ "$percent" =~ ^[0-9]+$ ]] || continue
    step=$((percent / 10))
    case "$kind" in
      dlstatus)
        [ "$step" -gt "$last_dl" ] || continue
        last_dl=$step
        echo "touchline: downloading the packages: ${percent}%"
        ;;
      pmstatus)
        [ "$step" -gt "$last_pm" ] || continue
        last_pm=$step
        echo "touchline: installing the packages: ${percent}% (${what})"
        ;;
    esac
  done
}

tl_install_debian_packages() {
  local missing=()
  for p in "${DEBIAN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  # Node.js may come from elsewhere than Debian; any working node and npm will do.
  if command -v node >/dev/null && command -v npm >/dev/null; then
    local kept=()
    for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || kept+=("$p"); done
    missing=("${kept[@]}")
  fi
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=() user
  user=$(id -un)
  if [ "$(id -u)" -ne 0 ]; then
    echo "touchline: these Debian packages are missing: ${missing[*]}" >&2
    if ! command -v sudo >/dev/null; then
      echo "touchline: installing them needs root, and this machine has no sudo. Either run this" >&2
      echo "touchline: command as root once (it installs them, then builds as $user), or, as root:" >&2
      echo "touchline: apt-get install sudo && adduser $user sudo, log in again and run it again." >&2
      exit 1
    fi
    if ! sudo -n true 2>/dev/null && ! tl_user_can_sudo; then
      echo "touchline: installing them needs root, and $user is not in the sudo group, so sudo" >&2
      echo "touchline: would refuse. Either run this command as root once (it installs them, then" >&2
      echo "touchline: builds as $user), or, as root: adduser $user sudo, log in again and run it again." >&2
      exit 1
    fi
    sudo=(sudo)
    echo "touchline: sudo installs them; it may ask for $user's password"
    if ! sudo -v; then
      echo "touchline: sudo did not let $user in, so nothing was installed. Run it again, or run" >&2
      echo "touchline: this command as root once (it installs them, then builds as $user)." >&2
      exit 1
    fi
  fi
  echo "touchline: installing the Debian packages the build, the tests and the asset pipeline need"
  echo "touchline: (${missing[*]}); this takes a few minutes the first time"
  local log
  log="$(mktemp -t touchline-apt.XXXXXX)"
  # dpkg's thousands of lines go to a log, shown only when something fails; its
  # status lines (fd 3, opened behind sudo, which closes any other) show progress.
  # Through env: sudo resets the environment, so a variable set before it never reaches apt-get.
  echo "touchline: reading the package lists"
  if ! "${sudo[@]}" apt-get update -qq >"$log" 2>&1 ||
     ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive sh -c \
         'log=$1; shift; exec 3>&1 >>"$log" 2>&1; exec apt-get install -y -q --no-install-recommends -o APT::Status-Fd=3 "$@"' \
         sh "$log" "${missing[@]}" | tl_apt_progress; then
    tail -n 30 "$log" >&2
    echo "touchline: installing the Debian packages failed (the whole output is in $log)" >&2
    exit 1
  fi
  rm -f "$log"
  echo "touchline: Debian packages installed"
}

# Run as root in a checkout that another user owns, the rest (npm, the build,
# the game or the tests) runs as that owner, so no file of the build becomes
# root's; in root's own checkout, as root.
tl_as_checkout_owner() {
  [ "$(id -u)" -eq 0 ] || return 0
  local owner
  owner=$(stat -c %U "$ROOT")
  [ "$owner" != root ] && [ "$owner" != UNKNOWN ] || return 0
  echo "touchline: the packages are in; the checkout is $owner's, so the rest runs as $owner"
  exec runuser -u "$owner" -- "${TL_COMMAND[@]}"
}

# A build folder left to root by an earlier run as root cannot be written by
# its owner: say how to give it back instead of failing inside ninja.
tl_check_build_owner() {
  [ "$(id -u)" -ne 0 ] || return 0
  local dir
  for dir in "$BUILD" "$ROOT/node_modules"; do
    if [ -e "$dir" ] && [ "$(stat -c %u "$dir")" != "$(id -u)" ]; then
      echo "touchline: $dir belongs to $(stat -c %U "$dir"), not to $(id -un) (an earlier run as root?);" >&2
      echo "touchline: give it back with: sudo chown -R $(id -un): $dir" >&2
      exit 1
    fi
  done
}

tl_install_npm_packages() {
  # Only when the lock file changed since the last install.
  local stamp="$ROOT/node_modules/.touchline-lock"
  if [ ! -f "$stamp" ] || ! cmp -s "$ROOT/package-lock.json" "$stamp"; then
    echo "touchline: installing npm packages"
    (cd "$ROOT" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$ROOT/package-lock.json" "$stamp"
  fi
}

# tl_build [TARGET...]: configures once, then builds the targets (all of them by default).
tl_build() {
  # TOUCHLINE_CMAKE_ARGS (for example -DTOUCHLINE_WERROR=ON) configure again when given.
  if [ ! -f "$BUILD/build.ninja" ] || [ -n "${TOUCHLINE_CMAKE_ARGS:-}" ]; then
    # shellcheck disable=SC2086  # the arguments are meant to split
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TOUCHLINE_CMAKE_ARGS:-} >/dev/null
  fi
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$BUILD" -j "$(nproc)" "${targets[@]}"
}

tl_bootstrap() {
  tl_install_debian_packages
  tl_as_checkout_owner
  tl_check_build_owner
  tl_install_npm_packages
  tl_build "$@"
}
