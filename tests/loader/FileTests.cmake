# Open, Save, Cut text, Exit and the About box on the real main window. The file layer beneath
# them has its own tests in tests/vcl.
add_executable(loader_file_tests
    FileTestSupport.cpp
    FileCommandsTest.cpp
    AboutBoxTest.cpp
    ModalTicksTest.cpp
)
target_link_libraries(loader_file_tests PRIVATE loaderui vcl_test_main testletters testfiles)
quillon_discover_tests(loader_file_tests TEST_PREFIX "loader." NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
