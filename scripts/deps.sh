#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  libxml2-dev libjpeg62-turbo-dev libgtest-dev libgmock-dev
  # Real-file interop checks in the tests
  ffmpeg sox libjpeg-turbo-progs
  # Scratch XFS and btrfs filesystems for the block-sharing test and benchmark; FAT and
  # exFAT (through FUSE where the kernel has no driver) and a filesystem without extended
  # attributes for the tests of saves on USB sticks
  xfsprogs btrfs-progs dosfstools exfatprogs fusefat exfat-fuse bindfs
  # Fuzz harnesses; the formatting check of CI
  clang libclang-rt-14-dev clang-format
  # Manual pages, the package and the validators of the installed files
  help2man lintian desktop-file-utils appstream shared-mime-info bash-completion man-db
  libglib2.0-bin
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
