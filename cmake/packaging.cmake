# The Debian package, made by CPack from the release build: `cpack --preset deb` (README,
# "A Debian package"). dpkg-shlibdeps finds the libraries the programs need, so the package
# depends on exactly the Debian packages that hold them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zellora)
set(CPACK_PACKAGE_VENDOR "The Zellora developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture-puzzle game with a mosaic editor")
set(CPACK_PACKAGE_DESCRIPTION
    "Zellora is a picture-puzzle game with a built-in puzzle editor. Pick any picture, lay a net
of equal cells over it and cut it into a mosaic; then the tiles are scattered over a board and
you put the picture together again. Three photographs come with it as ready mosaics.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Zellora developers <zellora@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs and menus (file dialogs, the text fields' menus) in Russian.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# What Debian expects beside every package: the copyright and licence of what it holds.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zellora)
