# Open, Save, Cut text, Exit and the About box on the real main window.
add_executable(loader_file_tests
    FileTestSupport.cpp
    FileCommandsTest.cpp
    AboutBoxTest.cpp
    FileKindsTest.cpp
    ModalTicksTest.cpp
)
# The pseudo-terminal stands for the sign while an upload runs behind the About box.
target_link_libraries(loader_file_tests PRIVATE loaderui vcl_test_main testpty testletters)
quillon_discover_tests(loader_file_tests TEST_PREFIX "loader." NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
