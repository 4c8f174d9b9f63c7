# Open, Save, Cut text, Exit and the About box on the real main window. What kinds of file the
# file layer refuses or how it writes them differs between the POSIX side (FIFOs, sockets,
# devices, links, owners) and the Win32 side (reserved device names, the device namespace,
# the read-only attribute): each has its own table.
add_executable(loader_file_tests
    FileTestSupport.cpp
    FileCommandsTest.cpp
    AboutBoxTest.cpp
    ModalTicksTest.cpp
)
if(WIN32)
    target_sources(loader_file_tests PRIVATE FileKindsWin32Test.cpp FilePlatformWin32.cpp)
else()
    target_sources(loader_file_tests PRIVATE FileKindsTest.cpp FilePlatformPosix.cpp)
endif()
target_link_libraries(loader_file_tests PRIVATE loaderui vcl_test_main testletters)
quillon_discover_tests(loader_file_tests TEST_PREFIX "loader." NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
