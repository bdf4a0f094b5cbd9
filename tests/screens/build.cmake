# The draw-call figures start the eating screen as the desktop program does, with the pictures it leaves.
target_sources(screens_tests PRIVATE ${CMAKE_SOURCE_DIR}/app/desktop/ScreenStart.cpp)
