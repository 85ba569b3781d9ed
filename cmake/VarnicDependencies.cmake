# Third-party libraries, all from Debian's packages.

find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
# XML from outside the program is parsed by expat, which reports errors instead of
# recursing or looping on hostile text.
find_package(EXPAT REQUIRED)

# Debian's JUCE ships without its bundled FLAC and Ogg Vorbis sources.
pkg_check_modules(VARNIC_CODECS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)
# The decoder program's system-call filter.
pkg_check_modules(VARNIC_SECCOMP REQUIRED IMPORTED_TARGET libseccomp)
pkg_check_modules(VARNIC_FFTW REQUIRED IMPORTED_TARGET fftw3f)
# The analysis views plan FFTW transforms of their own; the planner's thread safety
# lives in FFTW's threads library.
find_library(VARNIC_FFTW_THREADS fftw3f_threads REQUIRED)
