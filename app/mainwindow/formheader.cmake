# Rewrites uic's header of the main window's form so that each page of a
# stacked widget is created inside its stacked widget, instead of being
# built without parent; it is still added to the stack where uic adds it,
# once the page is complete.
#
# The widget tree, the page order and every property come out the same; what
# changes is the cost: a widget with a style sheet is polished again each time
# the subtree holding it is given a new parent, and the form nests its pages
# three and four deep, so uic's order polished most widgets four or five
# times before the window was first shown. Adding a page only when it is
# complete matters too: the first page of a stack is shown, and so polished,
# when it is added, and a page polished while still empty has each of its
# children's style sheets polish it once more, and leaves every child to a
# polish request of its own. Its icons are also handed to
# form::addIconFile, which decodes each when it is first drawn, and its
# slots are left for MainDialog to connect (form::connectSlotsByName).
#
#   cmake -DIN=uic-output.h -DOUT=ui_maindialog.h -P formheader.cmake
#
# A header in any other shape (another uic) keeps its pages where uic put
# them, with a warning: slower to build on screen, never wrong. One that does
# not connect the slots by name stops the build.

file(READ "${IN}" form)

# Matched without the closing semicolon, which would split the list.
string(REGEX MATCHALL "\n +[A-Za-z0-9_]+->addWidget\\([A-Za-z0-9_]+\\)" additions "${form}")
string(ASCII 59 semicolon)
set(moved 0)
foreach(addition IN LISTS additions)
    string(REGEX MATCH "\n( +)([A-Za-z0-9_]+)->addWidget\\(([A-Za-z0-9_]+)\\)" _ "${addition}")
    set(indent "${CMAKE_MATCH_1}")
    set(stack "${CMAKE_MATCH_2}")
    set(page "${CMAKE_MATCH_3}")
    set(creation "\n${indent}${page} = new QWidget();")
    string(FIND "${form}" "${creation}" at)
    if(at EQUAL -1)
        continue()
    endif()
    string(REPLACE "${creation}" "\n${indent}${page} = new QWidget(${stack});" form "${form}")
    math(EXPR moved "${moved} + 1")
endforeach()

# The form's icons are decoded when first drawn (mainwindow/formicons.h):
# every icon file uic adds goes through form::addIconFile instead.
string(REGEX REPLACE "\n( +)(icon[0-9]*)\\.addFile\\(" "\n\\1form::addIconFile(\\2, "
       form "${form}")
string(REPLACE "#include <QtGui/QIcon>\n"
               "#include <QtGui/QIcon>\n#include \"mainwindow/formicons.h\"\n" form "${form}")

list(LENGTH additions expected)
if(expected EQUAL 0 OR NOT moved EQUAL expected)
    message(WARNING "formheader: ${moved} of ${expected} pages created in place; "
                    "${IN} left as uic wrote it")
    file(READ "${IN}" form)
endif()

# The slots are connected by name in MainDialog's constructor, right after
# setupUi (mainwindow/formslots.h), at a fraction of the cost of Qt's own
# walk; the form must not connect them a second time.
set(by_name "\n        QMetaObject::connectSlotsByName(MainDialog)${semicolon}")
string(FIND "${form}" "${by_name}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "formheader: ${IN} does not connect the slots by name")
endif()
string(REPLACE "${by_name}" "" form "${form}")
file(WRITE "${OUT}" "${form}")
