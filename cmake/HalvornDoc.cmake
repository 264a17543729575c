# The API reference (docs/Doxyfile.in): the guide and the headers a program on the engine
# uses, documented in full. `cmake --build <build> --target doc` writes <build>/doc/html/;
# doxygen fails on any warning, and the test command runs it (tests/CMakeLists.txt).

set(HALVORN_DOC_HEADERS
    base/DataFolders.h base/ELogLevel.h base/Log.h
    window/IInputProvider.h window/IInputListener.h window/EKeyEventType.h window/EMouseButtonEventType.h
    window/IWindow.h window/IWindowEvents.h window/IGlfwWindowListener.h window/Keys.h
    resource/IResourceManager.h resource/ResourceId.h resource/EPrimitiveType.h
    graphics/IGraphicsSystem.h graphics/IPostEffect.h graphics/gl/CShaderProgram.h
    scene/IScene.h scene/ICamera.h scene/IControllableCamera.h scene/CFirstPersonCamera.h scene/CameraLens.h
    scene/CameraSettings.h scene/EDisplayMode.h scene/CSceneLoader.h scene/IAnimationController.h
    scene/CFreeFlightCameraController.h
    game/IGameState.h game/AGameState.h game/IController.h game/AController.h game/CGameObject.h
    game/CSceneObjectProxy.h game/CCollisionSystem.h game/CCollisionBody.h game/Box.h game/WindowAspect.h
    engine/IEngine.h engine/CEngine.h)
set(HALVORN_DOC_INPUT "${PROJECT_SOURCE_DIR}/docs/guide.md ${HALVORN_GENERATED_INCLUDE_DIR}/halvorn/base/Version.h")
foreach(header IN LISTS HALVORN_DOC_HEADERS)
    string(APPEND HALVORN_DOC_INPUT " ${PROJECT_SOURCE_DIR}/src/halvorn/${header}")
endforeach()
set(HALVORN_DOC_OUTPUT ${PROJECT_BINARY_DIR}/doc)
set(HALVORN_DOC_WARN_AS_ERROR FAIL_ON_WARNINGS)
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${HALVORN_DOC_OUTPUT}/Doxyfile @ONLY)

find_program(HALVORN_DOXYGEN doxygen)
if(HALVORN_DOXYGEN)
    add_custom_target(doc COMMAND ${HALVORN_DOXYGEN} ${HALVORN_DOC_OUTPUT}/Doxyfile
                      WORKING_DIRECTORY ${HALVORN_DOC_OUTPUT}
                      COMMENT "API reference in ${HALVORN_DOC_OUTPUT}/html/index.html")
endif()
