// The typed values in which controls, properties and registry values are held.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

/// The ids are stored in settings blobs.
enum class QORAnyValType : uint32_t {
    kLong = 0,
    kInt = 1,
    kShort = 2,
    kFloat = 3,
    kDouble = 4,
    kBool = 5,
    kAString = 6,
    kWString = 7,
    kBinaryC = 8,
    kBinaryUC = 9,
    kUnset = 11,
};

/// The base of the family; by itself it is unset and holds nothing. A value never changes and is copied by Clone().
class QORAnyVal {
public:
    QORAnyVal() = default;
    QORAnyVal(const QORAnyVal&) = delete;
    QORAnyVal& operator=(const QORAnyVal&) = delete;
    virtual ~QORAnyVal() = default;

    QORAnyValType GetType() const { return type; }

    /// This value as that member of the family, or null when it is another: `value.As<QORAnyValLong>()`.
    template <typename Member>
    const Member* As() const {
        return type == Member::kType ? static_cast<const Member*>(this) : nullptr;
    }

    /// In bytes. Text has no terminator, and wide text counts as UTF-16.
    virtual uint32_t GetSize() const { return 0; }
    virtual std::unique_ptr<QORAnyVal> Clone() const { return std::make_unique<QORAnyVal>(); }
    /// Copies out GetSize() little-endian bytes and answers their count; 0, writing nothing, when they do not fit.
    virtual uint32_t GetValue(void* /*buffer*/, uint32_t /*bufferSize*/) const { return 0; }
    /// Numbers in decimal, byte arrays in upper-case hexadecimal. Text of the other width fails when it comes out
    /// empty.
    virtual bool ToString(std::string& /*out*/) const { return false; }
    virtual bool ToWString(std::wstring& /*out*/) const { return false; }
    virtual const char* GetTypeName() const { return ""; }
    virtual const wchar_t* GetTypeNameW() const { return L""; }
    /// Same type and equal value. The other's text counts up to its first NUL.
    virtual bool Equals(const QORAnyVal* /*other*/) const { return false; }
    virtual bool Reserved1() const { return false; }
    virtual bool Reserved2() const { return false; }

protected:
    explicit QORAnyVal(QORAnyValType id) : type(id) {}

private:
    QORAnyValType type = QORAnyValType::kUnset;
};

/// The member of the family that holds a `Held` under the id `Type`; use it by the names below.
template <QORAnyValType Type, typename Held>
class QORAnyValOf final : public QORAnyVal {
public:
    static constexpr QORAnyValType kType = Type;
    using HeldType = Held;

    explicit QORAnyValOf(Held initial) : QORAnyVal(Type), held(std::move(initial)) {}

    /// For the byte arrays: copies the bytes.
    template <typename Array = Held, typename = std::enable_if_t<Type >= QORAnyValType::kBinaryC, Array>>
    QORAnyValOf(const uint8_t* bytes, uint32_t count) : QORAnyVal(Type), held(bytes, bytes + count) {}

    const Held& Get() const { return held; }

    uint32_t GetSize() const override;
    std::unique_ptr<QORAnyVal> Clone() const override;
    uint32_t GetValue(void* buffer, uint32_t bufferSize) const override;
    bool ToString(std::string& out) const override;
    bool ToWString(std::wstring& out) const override;
    const char* GetTypeName() const override;
    const wchar_t* GetTypeNameW() const override;
    bool Equals(const QORAnyVal* other) const override;

private:
    Held held;
};

using QORAnyValLong = QORAnyValOf<QORAnyValType::kLong, int32_t>;
using QORAnyValInt = QORAnyValOf<QORAnyValType::kInt, int32_t>;
using QORAnyValShort = QORAnyValOf<QORAnyValType::kShort, int16_t>;
using QORAnyValFloat = QORAnyValOf<QORAnyValType::kFloat, float>;
using QORAnyValDouble = QORAnyValOf<QORAnyValType::kDouble, double>;
using QORAnyValBool = QORAnyValOf<QORAnyValType::kBool, uint8_t>;  ///< Anything but 0 is true.
using QORAnyValAString = QORAnyValOf<QORAnyValType::kAString, std::string>;
using QORAnyValWString = QORAnyValOf<QORAnyValType::kWString, std::wstring>;
using QORAnyValBinaryC = QORAnyValOf<QORAnyValType::kBinaryC, std::vector<char>>;
using QORAnyValBinaryUC = QORAnyValOf<QORAnyValType::kBinaryUC, std::vector<unsigned char>>;
