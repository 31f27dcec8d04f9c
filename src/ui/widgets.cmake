# The panels and their widgets: every .ui form under forms/, the panel set, the event adapter and
# the graph and chart widgets. The transports under platform/ stay in korvo_platform.
file(GLOB KORVO_UI_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
list(FILTER KORVO_UI_SOURCES EXCLUDE REGEX "/platform/")
file(GLOB KORVO_UI_FORMS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/forms/*.ui)

add_library(korvo_ui STATIC ${KORVO_UI_SOURCES} ${KORVO_UI_FORMS})
set_target_properties(korvo_ui PROPERTIES
    AUTOMOC ON
    AUTOUIC ON
    AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR}/forms)
target_link_libraries(korvo_ui PUBLIC korvo_platform Qt6::Widgets Qt6::Charts)
# The generated ui_<Panel>.h headers are part of the library's interface (typed panel access).
target_include_directories(korvo_ui PUBLIC
    ${CMAKE_CURRENT_SOURCE_DIR}/..
    ${CMAKE_CURRENT_BINARY_DIR}/korvo_ui_autogen/include)
