#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

namespace testsupport {

/// A folder that belongs to one test of one process: made fresh under the system's temporary
/// folder with a name no other process can be given (the test's name, the process id and a
/// random part), and removed with all it holds when the object goes (made writable first).
/// Two test runs at once on one machine never see each other's files.
class ScratchFolder {
public:
    /// `what` names the folder's use in its name, for whoever finds one left by a crash.
    explicit ScratchFolder(std::string_view what = "test") {
        std::string name = "dorrik-" + std::string(what) + "-" + std::to_string(::getpid()) + "-";
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
            name += std::string(info->name()).substr(0, 40) + "-";
        }
        for (char& c : name) {
            c = (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-') ? c : '_';
        }
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a scratch folder from " << pattern;
        }
        m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec)) {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
            }
        }
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return m_path; }
    [[nodiscard]] std::string str() const { return m_path.string(); }
    [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& part) const { return m_path / part; }

private:
    std::filesystem::path m_path;
};

}  // namespace testsupport
