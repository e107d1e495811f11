#!/usr/bin/env bash
# Installs the Debian packages a step needs, only those missing, and says which first.
#   scripts/deps.sh build   what configuring the project and building the program need
#   scripts/deps.sh test    that, and the tools the test suite and CI use
set -euo pipefail
build=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  libxml2-dev libjpeg62-turbo-dev
  # Found when the project is configured: the test framework and the manual-page generator
  libgtest-dev libgmock-dev help2man
)
test=(
  # Real-file interop checks in the tests; the station sheet's PDF read back
  ffmpeg sox libjpeg-turbo-progs poppler-utils
  # Metadata checks of tagged pictures (exiftool -validate)
  libimage-exiftool-perl
  # Scratch XFS and btrfs filesystems for the block-sharing test and benchmark; FAT and
  # exFAT (through FUSE where the kernel has no driver) and a filesystem without extended
  # attributes for the tests of saves on USB sticks
  xfsprogs btrfs-progs dosfstools exfatprogs fusefat exfat-fuse bindfs
  # Fuzz harnesses; the formatting check of CI
  clang libclang-rt-14-dev clang-format
  # The package and the validators of the installed files
  lintian desktop-file-utils appstream shared-mime-info bash-completion man-db
  libglib2.0-bin
  # A stock text editor's desktop entry, beside which the default program of XML files is
  # checked
  vim-common
)
case "${1:-test}" in
build) packages=("${build[@]}") ;;
test) packages=("${build[@]}" "${test[@]}") ;;
*)
  echo "usage: $0 build|test" >&2
  exit 2
  ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  echo "Debian packages: all ${#packages[@]} needed are installed."
  exit 0
fi
echo "Debian packages: installing ${#missing[@]} missing (with what they depend on): ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
# An install cut short earlier (a killed apt, a machine restarted mid-way) leaves dpkg
# refusing every further install until it finishes configuring what it unpacked.
if [ -n "$(dpkg --audit 2>/dev/null)" ]; then
  echo "Debian packages: finishing an install that was interrupted earlier (dpkg --configure -a)"
  DEBIAN_FRONTEND=noninteractive $SUDO dpkg --configure -a
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
