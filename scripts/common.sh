# Shared by the quick-start scripts: the Debian packages the build needs and how to get them.

VANTRIX_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsndfile1-dev   # the tests read the renderer's WAV files with it as well
  googletest        # unit tests, built from Debian's sources
  libbenchmark-dev  # benchmarks
  libfftw3-dev      # spectra in the oscillator tests
  libsimpleini-dev  # the settings file
  nlohmann-json3-dev # the VST3 bundle's moduleinfo.json, written and checked
  libstb-dev        # PNG decoding and font outlines of the drawing engine
  fonts-texgyre fonts-roboto-unhinted fonts-dseg # fonts embedded in the editor
  libx11-dev libxext-dev # the editor's window: Xlib with shared-memory images
  libxtst-dev xvfb xauth # window tests: a virtual X server and faked pointer input
  clang libclang-rt-14-dev # the clang build and the libFuzzer targets (scripts/fuzz.sh)
  clang-format      # scripts/check-format.sh
  dpkg-dev          # the Debian package's dependencies, found by dpkg-shlibdeps (scripts/package.sh)
  valgrind          # bench/instructions.sh counts instructions with callgrind
)

# The Windows cross build (scripts/windows.sh) needs these as well: the mingw-w64 compilers and
# Wine to run its tests and programs.
VANTRIX_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 wine64 wine)
# scripts/render-presets.sh needs these as well: sox draws the spectrograms and ImageMagick sets
# them on one page.
VANTRIX_AUDITION_PACKAGES=(sox imagemagick)

# Prints the packages of VANTRIX_PACKAGES and of the arguments that are not installed.
vantrix_missing_packages() {
  local p
  for p in "${VANTRIX_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

# Installs what is missing of VANTRIX_PACKAGES and of the packages given as arguments when run
# as root; otherwise prints the exact command and stops.
vantrix_ensure_packages() {
  local missing
  missing=$(vantrix_missing_packages "$@" | tr '\n' ' ')
  missing=${missing% }
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "vantrix: these Debian packages are missing: $missing" >&2
    echo "vantrix: install them as root, then run this again:" >&2
    echo "  apt-get install -y --no-install-recommends $missing" >&2
    exit 1
  fi
  echo "vantrix: installing $missing"
  export DEBIAN_FRONTEND=noninteractive
  # shellcheck disable=SC2086
  apt-get install -y --no-install-recommends $missing ||
    { apt-get update && apt-get install -y --no-install-recommends $missing; }
}

# Configures and builds one preset (release, debug, asan, tsan, windows, windows-debug);
# optionally only some targets.
vantrix_build() {
  local preset=$1
  shift
  cmake --preset "$preset" >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build --preset "$preset" --target "$@" -- -j"$(nproc)"
  else
    cmake --build --preset "$preset" -- -j"$(nproc)"
  fi
}
