namespace
{
} // namespace
