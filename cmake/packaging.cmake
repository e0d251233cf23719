# Packages a musician installs, made by cpack in a build folder after the plug-in and the renderer
# are built (scripts/package.sh): on Linux a .deb with the VST3 bundle, factory bank included, in
# /usr/lib/vst3 where hosts look for system-wide plug-ins and vantrix-render in /usr/bin; for
# Windows a .zip of the bundle with a short install note.
set(CPACK_PACKAGE_NAME vantrix)
set(CPACK_PACKAGE_VENDOR Ostryn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Polyphonic virtual-analog synthesizer, VST3 instrument")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/packaging/INSTALL-Windows.txt
          DESTINATION . RENAME INSTALL.txt COMPONENT windows_note EXCLUDE_FROM_ALL)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME vantrix-${PROJECT_VERSION}-windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};Vantrix;vst3;/"
                                   "${PROJECT_BINARY_DIR};Vantrix;windows_note;/")
else()
  set(CPACK_GENERATOR DEB)
  # Each component is installed as into its own prefix: the bundle's into /usr/lib/vst3, the
  # renderer's into /usr.
  set(CPACK_PACKAGING_INSTALL_PREFIX /)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};Vantrix;vst3;/usr/lib/vst3"
                                   "${PROJECT_BINARY_DIR};Vantrix;renderer;/usr")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Ostryn Vantrix maintainers")
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Polyphonic virtual-analog synthesizer, VST3 instrument
Two band-limited oscillators, sub and noise into an 18 dB filter, unison, a voice-emulation
ensemble, six delay types and an arpeggiator with a 16-step sequencer, with a factory bank of
presets. The plug-in goes to /usr/lib/vst3; vantrix-render plays it offline.")
  # The shared libraries the module and the renderer link decide the dependencies.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
