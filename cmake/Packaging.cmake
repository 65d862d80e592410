# The Debian package of the app: `cpack -G DEB` in the app's build folder
# (scripts/package). CPack strips the programs as it packs them and puts
# their debugging information into the -dbgsym package; the libraries they need
# come from dpkg-shlibdeps, and what they load or start at run time is named
# here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orlune)
set(CPACK_PACKAGE_VENDOR "The Orlune developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "records where your working time goes, and plans your week")
set(CPACK_PACKAGE_DESCRIPTION
    "Orlune watches which application, window, document, browser tab or terminal
agent is in front and records the day as blocks in one local SQLite file. From
them it derives streams of related work, day summaries, weekly focus plans
around the user's calendars and a profile of how the user works, shown in the
system tray and one main window. Everything stays on the machine.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORLUNE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORLUNE_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# Qt's platform plugins (the X11 one among them) and its SVG icon engine are
# loaded at run time; the session bus and the accessibility bus are the
# desktop's, and fonts are needed to draw any text.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, dbus, fonts-dejavu-core | fonts-noto-core")
# The desktop's calendars are read from Evolution Data Server when it runs.
# In a Wayland session the windows run through XWayland (GNOME and Plasma
# bring it; a wlroots compositor may not).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "at-spi2-core, evolution-data-server, xwayland")
include(CPack)
