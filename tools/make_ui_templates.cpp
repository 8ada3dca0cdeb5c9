// Writes the interface templates (windows, mask, close area, advertisement panel, interface
// root) under <content root>/ui/.
// Build and run from the repository root:
//   c++ -std=c++20 -I. tools/make_ui_templates.cpp -o /tmp/make_ui_templates
//   /tmp/make_ui_templates content
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/ui_templates.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_ui_templates CONTENT_ROOT\n");
        return 2;
    }
    for (const tools::TemplateFile& file : tools::UiTemplateFiles()) {
        std::filesystem::path path = std::filesystem::path(argv[1]) / file.path;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << file.text;
        if (!out) {
            std::fprintf(stderr, "make_ui_templates: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.string().c_str());
    }
    return 0;
}
