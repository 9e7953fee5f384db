#!/usr/bin/env bash
# The package builds, its tests run, on a Debian 12 that has nothing but build-essential,
# devscripts, equivs and what "apt-get build-dep ./" installs for it: a minimal chroot made by
# mmdebstrap from this machine's own apt sources. The chroot's base is cached (made anew each
# week), and so are the packages it downloads and its compiler cache, so that a later run
# costs little more than the build.
#
# Usage: package_build_test.sh SOURCE_DIR [CONTROL]
#   CONTROL: a debian/control to build with instead of the tree's (to see the test fail when
#   a Build-Depends entry is taken out).
set -euo pipefail
source=$(cd "${1:?usage: package_build_test.sh SOURCE_DIR [CONTROL]}" && pwd)
control=${2:-$source/debian/control}
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the chroot needs root" >&2
    exit 77
fi
command -v mmdebstrap >/dev/null || {
    echo "SKIP: mmdebstrap is not installed (scripts/deps.sh test)" >&2
    exit 77
}

cache=${DALKO_CHROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dalko-chroot}
mkdir -p "$cache/archives/partial" "$cache/ccache"
base=$cache/bookworm-$(date +%G-%V).tar
if [ ! -f "$base" ]; then
    rm -rf "$cache"/bookworm-*.tar "$base.part"
    sources=()
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -s "$file" ] && sources+=("$file")
    done
    mmdebstrap --variant=minbase --format=tar --include=build-essential,devscripts,equivs,ccache \
        --skip=cleanup/apt/lists bookworm "$base.part" "${sources[@]}"
    mv "$base.part" "$base"
fi

root=$(mktemp -d /tmp/dalko-chroot.XXXXXX)
trap 'rm -rf "$root"' EXIT
tar -C "$root" -xf "$base"
mkdir -p "$root/build/dalko" "$root/ccache"
(cd "$source" && git ls-files -z -co --exclude-standard | tar --null -T - --ignore-failed-read -cf -) |
    tar -C "$root/build/dalko" -xf -
cp "$control" "$root/build/dalko/debian/control"
cp /etc/resolv.conf "$root/etc/resolv.conf"

# A mount namespace of its own: the bind mounts and /proc go with it, whatever happens.
unshare --mount --pid --fork --mount-proc="$root/proc" -- bash -euc '
    mount --bind "$1/archives" "$2/var/cache/apt/archives"
    mount --bind "$1/ccache" "$2/ccache"
    chroot "$2" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
        CCACHE_DIR=/ccache DEBIAN_FRONTEND=noninteractive bash -euc "
            cd /build/dalko
            apt-get -q update
            apt-get -q -y --no-install-recommends build-dep ./
            DEB_BUILD_OPTIONS=parallel=2 dpkg-buildpackage -us -uc
            ls ../dalko_*.deb ../dalko_*.dsc
        "
' _ "$cache" "$root"
echo "the package builds from its Build-Depends alone"
