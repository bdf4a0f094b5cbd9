# The engine's tests, one folder per engine module (tests/<module>/ tests engine/<module>/). Each folder builds
# <module>_tests; the files whose tests draw through GL build <module>_gl_tests instead, whose tests carry the ctest
# label "gl" (`ctest -L gl` runs them, `ctest -LE gl` leaves them out).
set(ENGINE_TEST_FOLDERS base events platform render audio scene actions director ui studio testing)

function(engine_test_binary name)
  cmake_parse_arguments(T "" "" "SOURCES;LINKS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LINKS})
  set(properties)
  if(T_PROPERTIES)
    set(properties PROPERTIES ${T_PROPERTIES})
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60 ${properties})
endfunction()

# engine_tests(<module> [SOURCES <files>...] [USES <targets>...] [GL_SOURCES <files>...] [GL_PROPERTIES <ctest
# properties>...]), files relative to tests/<module>/. <module>_tests links engine_<module> and the log capture alone,
# so its tests compile against the module's own include tree; USES names what they need beyond it (engine_testing
# for the headless driver, test_engine_support for the render helpers, test_support for the game's fixture). The GL
# binary draws, and links the render helpers.
function(engine_tests module)
  cmake_parse_arguments(T "" "" "SOURCES;USES;GL_SOURCES;GL_PROPERTIES" ${ARGN})
  list(TRANSFORM T_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/${module}/)
  list(TRANSFORM T_GL_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/${module}/)
  if(T_SOURCES)
    engine_test_binary(${module}_tests SOURCES ${T_SOURCES} LINKS engine_${module} ${T_USES} test_tools)
  endif()
  if(T_GL_SOURCES)
    # Mesa's software rasteriser keeps allocations of its own that the leak checker reports with no usable stack
    # (the driver is unloaded by then), so these programs alone run without leak checks (support/sanitizer/).
    engine_test_binary(${module}_gl_tests PROPERTIES LABELS gl ${T_GL_PROPERTIES}
      SOURCES ${T_GL_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/support/sanitizer/NoLeakCheck.cpp
      LINKS engine_${module} ${T_USES} test_engine_support)
  endif()
endfunction()

engine_tests(base USES engine_testing
  SOURCES CheckedNumberTest.cpp DecimalTextTest.cpp FreeMemoryTest.cpp PreconditionTest.cpp PropertyListTest.cpp RefTest.cpp SchedulerTest.cpp)
engine_tests(events USES engine_testing SOURCES EventDispatcherTest.cpp)
engine_tests(platform USES engine_testing SOURCES BrowserInputTest.cpp FileUtilsTest.cpp GLContextTest.cpp PortraitFrameTest.cpp GL_SOURCES HeadlessViewTest.cpp WindowTest.cpp X11Resize.cpp)
# The window test stands in for the window manager the virtual display lacks (X11 calls).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(platform_gl_tests PRIVATE PkgConfig::X11)
# Stands in for the C library's fsync, rename and link, so it is a binary of its own.
engine_test_binary(platform_sync_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/platform/SyncBeforeRenameTest.cpp
  LINKS engine_platform engine_testing test_engine_support test_tools)
engine_tests(render USES test_engine_support
  SOURCES FontLayoutTest.cpp FrameDamageTest.cpp ImageCodecTest.cpp PictureDecodingTest.cpp SkylinePackerTest.cpp SpriteFrameCacheTest.cpp
  GL_SOURCES BatchingTest.cpp DamageRedrawTest.cpp RendererCommandsTest.cpp RendererContractsTest.cpp SpriteSheetTest.cpp TextureAtlasTest.cpp TextureCacheTest.cpp)
engine_tests(audio SOURCES AudioEngineTest.cpp SoundReadingTest.cpp SdlMixerBackendTest.cpp)
engine_tests(scene USES engine_testing
  SOURCES NodeTest.cpp ParticleEmitterTest.cpp ParticleSystemTest.cpp
  GL_SOURCES ClippingRenderTest.cpp EffectsRenderTest.cpp PictureCacheTest.cpp RenderTextureTest.cpp SpriteDrawTest.cpp)
engine_tests(actions USES test_engine_support SOURCES ActionFormulaTest.cpp ActionManagerTest.cpp ActionTimingTest.cpp AnimateTest.cpp EaseTest.cpp GridActionsTest.cpp)
engine_tests(director USES engine_testing SOURCES DesignResolutionTest.cpp DirectorTest.cpp TransitionLifecycleTest.cpp
  GL_SOURCES FrameTimingGlTest.cpp RedrawGlTest.cpp)
engine_tests(ui USES test_support SOURCES KeyboardFocusTest.cpp ScrollViewTest.cpp WidgetTouchTest.cpp)
engine_tests(studio USES test_support SOURCES SceneExportTest.cpp SceneFileDamageTest.cpp SceneReaderTest.cpp TimelineTest.cpp)
engine_tests(testing USES test_support SOURCES HeadlessDriverTest.cpp InputRecorderTest.cpp InputScriptTest.cpp)
# The window's GL ES context both ways SDL makes it on X11 (GLX, EGL).
target_sources(platform_gl_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform/WindowContextTest.cpp)
