# The Qt-free page operations of src/app, part of zomera_core.
target_sources(zomera_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/upload_page_operation.cpp)
target_sources(zomera_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/permission_notice_transport.cpp)
