# Installation into a prefix and the Debian package (scripts/package.sh).
# The libraries go to lib/xiangbo beside nothing else, found through the
# programs' run path; resources and help pages are compiled into them.
include(GNUInstallDirs)
# Installing (and packaging) builds what it installs, not the tests too.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(XIANGBO_LIBDIR ${CMAKE_INSTALL_LIBDIR}/xiangbo)
set_target_properties(xiangbo xiangbo-admin PROPERTIES INSTALL_RPATH "$ORIGIN/../${XIANGBO_LIBDIR}")
set_target_properties(xiangbo_core xiangbo_ui PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS xiangbo xiangbo-admin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS xiangbo_core xiangbo_ui LIBRARY DESTINATION ${XIANGBO_LIBDIR} NAMELINK_SKIP)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/xiangbo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/xiangbo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${XIANGBO_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/resources/readme.txt
  ${CMAKE_SOURCE_DIR}/resources/whatsnew.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME xiangbo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "翔泊采购管理系统")
set(CPACK_PACKAGE_CONTACT "xiangbo <support@localhost>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs link come from dpkg-shlibdeps; the plug-ins Qt
# loads at run time (database drivers, the window system, translations) and
# the database tools are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-sqlite, libqt6sql6-psql, qt6-translations-l10n, fonts-wqy-microhei")
include(CPack)
