# jni_tests runs a Java VM (the JDK's libjvm) with Java stand-ins of the Android side, compiled here with javac:
# java/full holds the complete stand-ins, java/broken variants with a method missing or of the wrong signature.
find_package(JNI REQUIRED COMPONENTS JVM)
find_package(Java REQUIRED COMPONENTS Development)

set(jni_classes_dir ${CMAKE_CURRENT_BINARY_DIR}/jni-classes)
set(jni_class_stamps)
foreach(jni_set full broken)
  file(GLOB_RECURSE jni_java_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/java/${jni_set}/*.java)
  add_custom_command(
    OUTPUT ${jni_classes_dir}/${jni_set}.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${jni_classes_dir}/${jni_set}
    COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -nowarn -d ${jni_classes_dir}/${jni_set} ${jni_java_sources}
    COMMAND ${CMAKE_COMMAND} -E touch ${jni_classes_dir}/${jni_set}.stamp
    DEPENDS ${jni_java_sources}
    COMMENT "Compiling the Java stand-ins (${jni_set})"
    VERBATIM)
  list(APPEND jni_class_stamps ${jni_classes_dir}/${jni_set}.stamp)
endforeach()
add_custom_target(jni_java_standins DEPENDS ${jni_class_stamps})

add_dependencies(jni_tests jni_java_standins)
get_filename_component(jni_jvm_dir ${JAVA_JVM_LIBRARY} DIRECTORY)
target_link_libraries(jni_tests PRIVATE JNI::JVM)
set_target_properties(jni_tests PROPERTIES BUILD_RPATH ${jni_jvm_dir})
target_compile_definitions(jni_tests PRIVATE LOLLIPOP_JNI_CLASSES="${jni_classes_dir}")
